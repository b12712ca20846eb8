#pragma once
// The program's subject: the list of file-type definitions read from the
// definitions file (a CSV file in the user data folder).
#include <optional>
#include <string>
#include <vector>

#include "registry/uReg.h"
#include "definitions/uDefinitionCheck.h"

struct TFileType {
  std::string Extension;                          // without the dot, or a shell name ("Folder", "Directory")
  std::string Description;                        // default value of the file-type key
  std::string Icon;                               // default-icon text, written unchanged
  bool Registered = false;                        // last result of the registry check
  std::vector<std::string> Actions;               // shell action names (menu texts)
  std::vector<std::string> Commands;              // command line of each action
  unsigned Scopes = 0;                            // where it is registered (RegisteredScopes), when Registered
  int Line = 0;                                   // in the definitions file; 0 when not read from it
  std::vector<TDefinitionProblem> Problems = {};  // of the last CheckFileTypes
  std::string OpensWith = {};                     // the type Explorer uses (OpeningType)
  bool ChoiceOverrides = false;                   // registered, but the user's own choice opens another type
};

// The definition list; entries keep the order of the file. FileTypeCount is
// the number of entries in use.
extern std::vector<TFileType> FileTypes;
extern int FileTypeCount;

void AddFileType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                 const std::vector<std::string>& Actions, const std::vector<std::string>& Commands);
// Empties the list and closes the file-extension window, which must never show
// rows of an older list. While the window runs a batch, both wait until it
// has ended.
void ClearFileTypes();
// Replaces the list by the content of the definitions file; an unreadable file
// leaves it empty. While the file-extension window runs a batch, the reload
// waits until the batch has ended. Lines that cannot be definitions (no extension, a backslash
// in the extension or action name, control characters) are left out and
// named in one warning. The definitions read are checked (CheckFileTypes).
void ReadFileTypes(const std::string& FileName);
// Checks every definition against the others and this machine (programs
// and icon files found, environment variables expanded) and keeps the
// problems with it; ReadFileTypes does so after reading.
void CheckFileTypes();
// Whether registering the definition is refused for its problems;
// unregistering only when its extension cannot name its keys.
bool RefusedDefinition(const TFileType& FileType, TRegJob Job);

// ---------------------------------------------------------------------------
// The file-extension window: a grid of the definitions, the extension of
// every unregistered one struck through, a caption counting the registered
// ones, and a popup menu to register or unregister selected or all rows, for
// the current user or for all users.
#include "kit/uDForm.h"

// Where the window registers: the stored choice (section "Options", key
// "RegisterScope", "User" or "All"), at first all users when the program
// runs elevated. Without administrator rights a stored "All" is used as
// "User", said once in the log.
TRegScope RegisterScope();
void SetRegisterScope(TRegScope Scope);

class TDView;
class TPopupMenu;
class TMenuItem;
struct TDRect;

class TfTypekeeper : public TDForm {
 public:
  explicit TfTypekeeper(TComponent* Owner);

  TDView* DViewTypekeeper;
  TPopupMenu* PopupMenuTypekeeper;
  TMenuItem* Register1;
  TMenuItem* Unregister1;
  TMenuItem* N1;
  TMenuItem* RegisterAll1;
  TMenuItem* UnregisterAll1;
  TMenuItem* N2;
  TMenuItem* RegisterFor1;
  TMenuItem* CurrentUser1;
  TMenuItem* AllUsers1;
  TMenuItem* N3;
  TMenuItem* UndoLastChange1;
  TMenuItem* OpenDefaultApps1;

  // Checks every definition against the registry and sets the caption.
  void UpdateRegistered();

  void FormCreate();
  bool FormCloseQuery();
  void FormKeyDown(unsigned& Key, unsigned Shift);
  void PopupMenuTypekeeperPopup();
  // The rows a command of the register menu takes.
  enum class TBatchRows { Selected, All };
  // Registers or unregisters the rows; asked for while a batch runs, once
  // that batch has ended.
  void BatchClick(TRegJob Job, TBatchRows Rows);
  // Puts back the registry as it was before the last batch, and refreshes.
  void UndoLastChange1Click();
  void OpenDefaultApps1Click();
  // The reason of a marked cell.
  void DViewTypekeeperGetData(std::string& Text, int Column, int Row, const TDRect& Rect);
  // The reasons of the row's problems in that cell, marked red for errors.
  void DViewTypekeeperGetHint(int Column, int Row, std::string& Hint, TColor& Mark);

  // A batch of registrations runs; it keeps the window painting.
  bool BatchRunning() const { return FBatchRunning; }
  // A reload asked for while a batch runs; done when it has ended.
  void ReloadAfterBatch(const std::string& FileName);
  // Emptying the list (closing the program) asked for while a batch runs:
  // the batch stops after the current definition, then the list is emptied
  // and the window freed.
  void ClearAfterBatch();

 private:
  void Layout();
  // Registers or unregisters the rows in the chosen scope, counting in the
  // caption; Escape stops it after the current definition.
  void RunBatch(TRegJob Job, const std::vector<int>& Rows);
  // What waited for the batch: a reload, closing, a command.
  void AfterBatch();

  bool FBatchRunning = false;
  bool FStopBatch = false;
  bool FCloseAfterBatch = false;
  bool FReloadAfterBatch = false;
  bool FClearAfterBatch = false;
  std::string FReloadFileName;
  struct TBatchCommand {
    TRegJob Job;
    TBatchRows Rows;
  };
  std::optional<TBatchCommand> FCommandAfterBatch;
};

// The window, while it exists.
extern TfTypekeeper* fTypekeeper;

// Creates the window when needed, refreshes it and shows it modally; returns
// when it is closed.
void ShowTypekeeper();
// The last showing ended because the definitions were reloaded meanwhile.
bool TypekeeperReloadedWhileShown();
