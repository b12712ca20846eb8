/*
 * Runs the system's file and folder pickers over the active window, passing text between the
 * program's strings and the wide ones Windows takes. The dialog structures hold bare pointers into
 * local wide strings, so those locals must live until the call returns. Results reach the caller's
 * strings only after a successful choice; a cancelled dialog leaves the preset name, filter index
 * and folder as they were.
 */
#include "toolkit/uOpenDialog.h"

#include <windows.h>
// The dialogs' headers need windows.h first.
#include <commdlg.h>
#include <shlobj.h>

#include <vector>

#include "files/uFiles.h"
#include "platform/win32/uWideText_win32.h"

bool TOpenDialog::Execute() {
  // "|" is replaced after the conversion: in a multi-byte code page it can be
  // the second byte of a character.
  std::wstring filter = Wide(Filter);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  // The list of pairs ends at an empty string: "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL.
  filter.append(2, L'\0');
  // One buffer carries the preset name in and the chosen one out. The copy stops one short, so
  // even an overlong preset stays terminated.
  std::vector<wchar_t> name(32768, L'\0');
  Wide(FileName).copy(name.data(), name.size() - 1);
  const std::wstring initialDir = Wide(InitialDir), title = Wide(Title), defaultExt = Wide(DefaultExt);

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = FilterIndex;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : initialDir.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : defaultExt.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING |
              (Save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  BOOL ok = Save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!ok) return false;
  FileName = Narrow(name.data());
  FilterIndex = ofn.nFilterIndex;
  return true;
}

namespace {

// Starts the picker at the given folder (a wide name).
int CALLBACK BrowseCallback(HWND Wnd, UINT Msg, LPARAM, LPARAM Data) {
  // TRUE says that Data is a path and not an item list.
  if (Msg == BFFM_INITIALIZED && Data) SendMessageW(Wnd, BFFM_SETSELECTIONW, TRUE, Data);
  return 0;
}

}  // namespace

bool SelectDirectory(const std::string& Title, std::string& Folder) {
  wchar_t name[MAX_PATH] = {};
  const std::wstring title = Wide(Title), start = Wide(Folder);
  BROWSEINFOW bi{};
  bi.hwndOwner = GetActiveWindow();
  bi.pszDisplayName = name;
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  bi.lpfn = BrowseCallback;
  bi.lParam = Folder.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&bi);
  if (!list) return false;
  const bool ok = SHGetPathFromIDListW(list, name) != FALSE;
  // The item list belongs to the caller and is freed whether or not it had a file system path.
  CoTaskMemFree(list);
  if (ok) Folder = Narrow(name);
  return ok;
}
