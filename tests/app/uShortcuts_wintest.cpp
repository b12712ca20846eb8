// Links and the autostart entry against the shell and registry of the test's
// Wine prefix. Every link is read back through the shell's own link object.
#include "app/uShortcuts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "app/uFolders.h"
#include "files/uProjectInfo.h"
#include "support/ScratchDir.h"

// After the program's headers: its colour functions share names with macros of windows.h.
#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

namespace {

// The defaults describe a link that could not be read: empty strings and icon index -1. A real
// link made by the program has index 0, so a failed read cannot pass the icon check, though its
// empty Arguments would match.
struct TLinkInfo {
  std::string Target, Arguments, Folder, Description, IconFile;
  int IconIndex = -1;
};

// Any failing step leaves the remaining fields at their defaults and reports nothing, so the
// caller's comparisons have to expose the failure.
TLinkInfo ReadLink(const std::string& File) {
  TLinkInfo info;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkA* link = nullptr;
  IPersistFile* persist = nullptr;
  // The order of the && matters: link is dereferenced for its IPersistFile only after its creation
  // succeeded.
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    std::wstring name(File.begin(), File.end());
    if (SUCCEEDED(persist->Load(name.c_str(), STGM_READ))) {
      char text[MAX_PATH] = {};
      // SLGP_RAWPATH returns the target as stored, with any environment variables left unexpanded.
      link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
      info.Target = text;
      link->GetArguments(text, MAX_PATH);
      info.Arguments = text;
      link->GetWorkingDirectory(text, MAX_PATH);
      info.Folder = text;
      link->GetDescription(text, MAX_PATH);
      info.Description = text;
      link->GetIconLocation(text, MAX_PATH, &info.IconIndex);
      info.IconFile = text;
    }
  }
  // Both interfaces must be released before CoUninitialize ends COM on this thread. Either may
  // still be null here if an earlier step failed.
  if (persist) persist->Release();
  if (link) link->Release();
  CoUninitialize();
  return info;
}

// The program's folder values point into a scratch folder for the test.
class Shortcuts : public ::testing::Test {
 protected:
  // The order in Saved is the one the destructor restores by index: program file, program folder,
  // application data folder.
  Shortcuts() : Saved{ExeFileName, ExeDir, AppDataDir} {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    ExeFileName = exe;
    // The + 1 keeps the backslash: C:\T\a.exe gives C:\T\, the form the link's working folder is
    // compared with.
    ExeDir = ExeFileName.substr(0, ExeFileName.find_last_of('\\') + 1);
    AppDataDir = Dir.Path();
    // As on Windows, where every profile has it.
    std::filesystem::create_directories(QuickLaunch());
  }
  std::string QuickLaunch() const { return AppDataDir + "Microsoft\\Internet Explorer\\Quick Launch\\"; }
  static std::string LinkName() {
    const std::string name = GetProjectInfo(piProductName);
    return (name.empty() ? GetProjectInfo(piInternalName) : name) + ".lnk";
  }
  ~Shortcuts() override {
    // The links and the autostart value go while the folder values still point into the scratch
    // folder; restored first, the Quick Launch removal would look in the real profile. This also
    // runs after a failed ASSERT, and before Dir is destroyed.
    for (TShortcutKind kind : {skStartMenu, skDesktop, skQuickLaunch}) ShellShortcut(kind, smRemove);
    RemoveAutostart();
    ExeFileName = Saved[0];
    ExeDir = Saved[1];
    AppDataDir = Saved[2];
  }
  ScratchDir Dir;
  std::string Saved[3];
};

TEST_F(Shortcuts, EachKindIsCreatedReadBackAndRemoved) {
  for (TShortcutKind kind : {skStartMenu, skDesktop, skQuickLaunch}) {
    SCOPED_TRACE(kind);
    const std::string link = ShortcutFileName(kind);
    ASSERT_FALSE(link.empty());
    // Clears a link left by an interrupted run, which would fail the next check. The result is
    // ignored because usually there is nothing to remove.
    ShellShortcut(kind, smRemove);
    EXPECT_FALSE(ShellShortcut(kind, smExists));
    ASSERT_TRUE(ShellShortcut(kind, smCreate)) << link;
    EXPECT_TRUE(ShellShortcut(kind, smExists));
    const TLinkInfo info = ReadLink(link);
    EXPECT_EQ(info.Target, ExeFileName);
    EXPECT_EQ(info.Arguments, "");
    EXPECT_EQ(info.Folder, ExeDir);
    EXPECT_EQ(info.Description, GetProjectInfo(piFileDescription));
    EXPECT_EQ(info.IconFile, ExeFileName);
    EXPECT_EQ(info.IconIndex, 0);
    EXPECT_TRUE(ShellShortcut(kind, smRemove));
    EXPECT_FALSE(ShellShortcut(kind, smExists));
    EXPECT_FALSE(std::filesystem::exists(link));
  }
  // The program's Start Menu folder goes with its link, and comes back with it.
  const std::string folder = std::filesystem::path(ShortcutFileName(skStartMenu)).parent_path().string();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(std::filesystem::path(ShortcutFileName(skStartMenu)).filename().string(), LinkName());
}

TEST_F(Shortcuts, QuickLaunchUsesThePinnedTaskBarFolderWhenItExists) {
  // Without the TaskBar folder the name is in Quick Launch itself. The folder made next changes
  // where the same kind goes, so the location is looked up per call and not remembered.
  EXPECT_EQ(ShortcutFileName(skQuickLaunch), QuickLaunch() + LinkName());
  std::filesystem::create_directories(QuickLaunch() + "User Pinned\\TaskBar");
  ASSERT_TRUE(ShellShortcut(skQuickLaunch, smCreate));
  EXPECT_TRUE(std::filesystem::exists(QuickLaunch() + "User Pinned\\TaskBar\\" + LinkName()));
}

// Where the all-users Desktop cannot take the link, the user's own does, and
// the option still reads as set.
TEST_F(Shortcuts, TheDesktopLinkFallsBackToTheUsersOwnDesktop) {
  const char key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  // Read before the value is changed, since the guard below needs the original to put back.
  const std::string common = GetShellFolder("Common Desktop", true);
  ASSERT_FALSE(common.empty());
  auto setCommon = [&](const std::string& Folder) {
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, key, "Common Desktop", REG_SZ, Folder.c_str(),
                    static_cast<DWORD>(Folder.size() + 1));
  };
  // This folder is never created, so a link cannot be saved in it; a later check makes sure the
  // program did not create it either.
  setCommon(Dir.File("NoSuchFolder"));
  struct Restore {
    std::function<void()> Undo;
    ~Restore() { Undo(); }
  } restore{[&] { setCommon(common.substr(0, common.size() - 1)); }};

  const std::string own = GetShellFolder("Desktop", false) + LinkName();
  ASSERT_TRUE(ShellShortcut(skDesktop, smCreate));
  EXPECT_TRUE(std::filesystem::exists(own));
  EXPECT_FALSE(std::filesystem::exists(Dir.File("NoSuchFolder")));
  EXPECT_TRUE(ShellShortcut(skDesktop, smExists));
  EXPECT_TRUE(ShellShortcut(skDesktop, smRemove));
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_FALSE(ShellShortcut(skDesktop, smExists));
}

TEST_F(Shortcuts, TheAutostartValueIsTheQuotedProgramAndItsParameters) {
  RemoveAutostart();
  EXPECT_FALSE(AutostartExists());
  ASSERT_TRUE(SetAutostart());
  EXPECT_TRUE(AutostartExists());
  char data[1024] = {};
  DWORD size = sizeof data;
  // RRF_RT_REG_SZ makes the read fail for a value of another type, so the stored type is tested
  // too.
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                         GetProjectInfo(piInternalName).c_str(), RRF_RT_REG_SZ, nullptr, data, &size),
            ERROR_SUCCESS);
  // For C:\My Tools\a.exe the value is "C:\My Tools\a.exe" -Minimized; without the quotes the
  // blank could split the path.
  EXPECT_EQ(std::string(data), "\"" + ExeFileName + "\" -Minimized");
  EXPECT_EQ(AutostartCommand("-Log=Debug"), "\"" + ExeFileName + "\" -Log=Debug");
  EXPECT_TRUE(RemoveAutostart());
  EXPECT_FALSE(AutostartExists());
  // A second removal finds no value and reports false.
  EXPECT_FALSE(RemoveAutostart());
}

TEST(GetShellFolder, ReadsTheUsersOrTheCommonFolderWithATrailingBackslash) {
  const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  struct Root {
    HKEY Handle;
    bool Common;
    const char* Value;
    bool Created = false;
  };
  // One value lacks the closing backslash and the other has it; both must come back with exactly
  // one.
  Root roots[] = {{HKEY_CURRENT_USER, false, "C:\\Tkr User"}, {HKEY_LOCAL_MACHINE, true, "C:\\Tkr Common\\"}};
  for (Root& r : roots) {
    HKEY k;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(r.Handle, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, &disposition), ERROR_SUCCESS);
    // Remembers whether this test made the key, which decides how the cleanup below goes.
    r.Created = disposition == REG_CREATED_NEW_KEY;
    RegSetValueExA(k, "Tkr Test Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(r.Value),
                   static_cast<DWORD>(strlen(r.Value) + 1));
    RegCloseKey(k);
  }

  EXPECT_EQ(GetShellFolder("Tkr Test Folder", false), "C:\\Tkr User\\");
  EXPECT_EQ(GetShellFolder("Tkr Test Folder", true), "C:\\Tkr Common\\");
  EXPECT_EQ(GetShellFolder("Tkr Missing Folder", false), "");

  // A key that was there before holds other folder values, so only the test's own value is deleted
  // from it; the whole key goes only if it was created here.
  for (const Root& r : roots) {
    if (r.Created) {
      RegDeleteKeyA(r.Handle, key);
    } else {
      HKEY k;
      if (RegOpenKeyExA(r.Handle, key, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
        RegDeleteValueA(k, "Tkr Test Folder");
        RegCloseKey(k);
      }
    }
  }
}

}  // namespace
