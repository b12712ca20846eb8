#include "toolkit/uOpenDialog.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <vector>

#include "files/uFiles.h"

bool TOpenDialog::Execute() {
  std::string filter = Filter;
  for (char& c : filter)
    if (c == '|') c = '\0';
  filter.append(2, '\0');
  std::vector<char> name(32768, '\0');
  FileName.copy(name.data(), name.size() - 1);

  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = FilterIndex;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING |
              (Save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  BOOL ok = Save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (!ok) return false;
  FileName = name.data();
  FilterIndex = ofn.nFilterIndex;
  return true;
}

namespace {

// Starts the picker at the given folder.
int CALLBACK BrowseCallback(HWND Wnd, UINT Msg, LPARAM, LPARAM Data) {
  if (Msg == BFFM_INITIALIZED && Data) SendMessageA(Wnd, BFFM_SETSELECTIONA, TRUE, Data);
  return 0;
}

}  // namespace

bool SelectDirectory(const std::string& Title, std::string& Folder) {
  char name[MAX_PATH] = {};
  BROWSEINFOA bi{};
  bi.hwndOwner = GetActiveWindow();
  bi.pszDisplayName = name;
  bi.lpszTitle = Title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  bi.lpfn = BrowseCallback;
  bi.lParam = Folder.empty() ? 0 : reinterpret_cast<LPARAM>(Folder.c_str());
  PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&bi);
  if (!list) return false;
  const bool ok = SHGetPathFromIDListA(list, name) != FALSE;
  CoTaskMemFree(list);
  if (ok) Folder = name;
  return ok;
}
