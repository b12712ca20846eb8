/*
 * Places links to the program in the shell's folders and keeps its autostart value in the user's
 * registry. A shortcut request turns its kind into a folder, adds the link name, then checks,
 * writes or deletes that file. No state is kept between calls, so the answers come from the disk
 * and the registry. The autostart functions find their value by the internal name, while links
 * carry the product name when there is one.
 */
#include "app/uShortcuts.h"

#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include "app/uFolders.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "platform/uPlatformFile.h"
#include "platform/win32/uWideText_win32.h"
#include "toolkit/uRegistry.h"

namespace {

const char RunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A build without a product name still gets a named link and folder.
std::string ProductName() {
  const std::string name = GetProjectInfo(piProductName);
  return name.empty() ? GetProjectInfo(piInternalName) : name;
}

std::string LinkName() { return ProductName() + ".lnk"; }

std::string StartMenuFolder() {
  const std::string menu = GetShellFolder("Start Menu", false);
  return menu.empty() ? std::string() : menu + "Programs\\" + ProductName() + "\\";
}

std::string QuickLaunchFolder() {
  const std::string folder = AppDataDir + "Microsoft\\Internet Explorer\\Quick Launch\\";
  const std::string pinned = folder + "User Pinned\\TaskBar\\";
  // Where the folder of taskbar pins exists it wins, and a link lying directly in Quick Launch is
  // then not looked at.
  return DirExists(pinned) ? pinned : folder;
}

// Common matters for the Desktop alone; the other kinds resolve to the user's own folders whatever
// it says.
std::string FolderOf(TShortcutKind Kind, bool Common) {
  switch (Kind) {
    case skStartMenu: return StartMenuFolder();
    case skDesktop: return GetShellFolder(Common ? "Common Desktop" : "Desktop", Common);
    default: return QuickLaunchFolder();
  }
}

bool CreateProgramLink(const std::string& LinkFile) {
  return CreateShellLink(LinkFile, ExeFileName, "", 0, ExeFileName, GetProjectInfo(piFileDescription), 0, ExeDir);
}

// False both when there was no file and when deleting failed, so true means a link really went.
bool DeleteIfExists(const std::string& LinkFile) { return FileExists(LinkFile) && FileDelete(LinkFile) == 0; }

// COM for this thread while a link is written; a thread that already has it
// keeps its own.
class TComScope {
 public:
  TComScope() : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~TComScope() {
    // A thread already set up the same way gets S_FALSE, which counts as success and must be
    // balanced too. A thread of another COM mode gets a failure, and uninitializing then would
    // take away a reference it still needs.
    if (SUCCEEDED(FResult)) CoUninitialize();
  }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;

 private:
  HRESULT FResult;
};

template <typename T>
class TComPtr {
 public:
  TComPtr() = default;
  ~TComPtr() {
    if (FPtr) FPtr->Release();
  }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  // Call it only while the pointer is empty: what it held before would be overwritten without a
  // Release.
  T** Receive() { return &FPtr; }
  T* operator->() const { return FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }

 private:
  T* FPtr = nullptr;
};

}  // namespace

// Name and Common must fit together: names such as "Common Desktop" are values of the machine's
// key, "Desktop" and "Start Menu" of the user's.
std::string GetShellFolder(const std::string& Name, bool Common) {
  TRegistry reg(raRead, Common ? rkLocalMachine : rkCurrentUser);
  if (!reg.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\")) return {};
  std::string folder = reg.ReadString(Name);
  // Callers append file names directly; an unknown folder stays "" so that they can test for it.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

std::string ShortcutFileName(TShortcutKind Kind) {
  const std::string folder = FolderOf(Kind, true);
  return folder.empty() ? std::string() : folder + LinkName();
}

bool ShellShortcut(TShortcutKind Kind, TShortcutMode Mode) {
  const std::string link = ShortcutFileName(Kind);
  // The all-users Desktop needs administrator rights; the user's own Desktop
  // stands in for it, so the Desktop option means one of the two.
  const std::string userLink = Kind == skDesktop ? FolderOf(skDesktop, false) + LinkName() : std::string();
  switch (Mode) {
    case smExists: return (!link.empty() && FileExists(link)) || (!userLink.empty() && FileExists(userLink));
    case smCreate:
      if (Kind == skDesktop) {
        // The user's Desktop gets the link only when the common folder is missing or saving there
        // failed.
        if (DirExists(FolderOf(skDesktop, true)) && CreateProgramLink(link)) return true;
        return !userLink.empty() && CreateProgramLink(userLink);
      }
      return !link.empty() && CreateProgramLink(link);
    default: {
      bool deleted = !link.empty() && DeleteIfExists(link);
      // A statement of its own, as joining both with || would skip the second link once the first
      // was deleted.
      if (!userLink.empty() && DeleteIfExists(userLink)) deleted = true;
      // Only an empty folder goes; anything the user put there stays.
      if (Kind == skStartMenu && !link.empty()) RemoveDirectoryW(Wide(ExtractFilePath(link)).c_str());
      return deleted;
    }
  }
}

bool CreateShellLink(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                     int IconIndex, const std::string& IconFile, const std::string& Description, uint16_t HotKey,
                     const std::string& WorkingFolder) {
  // Declared before the interface pointers so that it is destroyed last: they must be released
  // while COM is still up.
  TComScope com;
  TComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(link.Receive()))))
    return false;
  link->SetArguments(Wide(Arguments).c_str());
  link->SetPath(Wide(Target).c_str());
  link->SetWorkingDirectory(Wide(WorkingFolder).c_str());
  link->SetDescription(Wide(Description).c_str());
  link->SetIconLocation(Wide(IconFile).c_str(), IconIndex);
  link->SetHotkey(HotKey);
  TComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Receive())))) return false;
  // Saving a link does not create its folder, so this comes first.
  if (!CreateDirChecked(ExtractFilePath(LinkFile))) return false;
  return SUCCEEDED(file->Save(Wide(LinkFile).c_str(), TRUE));
}

std::string AutostartCommand(const std::string& Parameters) {
  // The quotes keep a path with blanks in one piece; Parameters follow as given, so the caller
  // quotes blanks inside them.
  return "\"" + ExeFileName + "\" " + (Parameters.empty() ? std::string("-Minimized") : Parameters);
}

bool AutostartExists() {
  TRegistry reg(raRead, rkCurrentUser);
  // Only the value's presence counts; an entry with another path or other parameters is also
  // reported as existing.
  return reg.OpenKeyReadOnly(RunKey) && reg.ValueExists(GetProjectInfo(piInternalName));
}

bool SetAutostart(const std::string& Parameters) {
  TRegistry reg(raSetValue, rkCurrentUser);
  return reg.OpenKey(RunKey, false) && reg.WriteString(GetProjectInfo(piInternalName), AutostartCommand(Parameters));
}

bool RemoveAutostart() {
  TRegistry reg(raReadWrite, rkCurrentUser);
  const std::string name = GetProjectInfo(piInternalName);
  return reg.OpenKey(RunKey, false) && reg.ValueExists(name) && reg.DeleteValue(name);
}
