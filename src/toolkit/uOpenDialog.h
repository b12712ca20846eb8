#pragma once
// The system's dialog for choosing a file to open or a name to save under.
#include <string>

class TOpenDialog {
 public:
  // Shows the dialog over the active window; true when the user confirmed.
  bool Execute();

  std::string Title;
  // "Description|pattern|Description|pattern", as FileFilter builds it.
  std::string Filter;
  unsigned FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;
  // Preset before Execute; the chosen file's full name after it.
  std::string FileName;
  // A save dialog (asks before overwriting) instead of an open dialog.
  bool Save = false;
};

// The system's folder picker over the active window, starting at Folder;
// true with the chosen folder in Folder when the user confirmed.
bool SelectDirectory(const std::string& Title, std::string& Folder);
