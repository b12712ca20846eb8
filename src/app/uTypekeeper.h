#pragma once
// The file-extension window: a grid of the definitions, the extension of
// every unregistered one struck through, a caption counting the registered
// ones, and a popup menu to register or unregister selected or all rows, for
// the current user or for all users. It is a view of the definition list
// (app/uDefinitionList) with what it found out about each row.
#include <optional>
#include <string>
#include <vector>

#include "kit/uDForm.h"
#include "registry/uRegScope.h"

// Reads the definitions file into the list. The window must never show rows
// of an older list: it is closed and freed. While it runs a batch, the reload
// waits until the batch has ended.
void ReloadDefinitions(const std::string& FileName);
// Empties the list and frees the window; while it runs a batch, once the
// batch has stopped after the current definition.
void ClearDefinitions();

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

  // What the window found out about a row of the list.
  struct TRowState {
    bool Registered = false;       // last result of the registry check
    unsigned Scopes = 0;           // where it is registered (RegisteredScopes), when Registered
    std::string OpensWith;         // the type Explorer uses (OpeningType)
    bool ChoiceOverrides = false;  // registered, but the user's own choice opens another type
  };
  // A row not checked yet is not registered anywhere.
  const TRowState& RowState(size_t Row) const;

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
  void RunBatch(TRegJob Job, const std::vector<size_t>& Rows);
  class TCaptionProgress;
  // What waited for the batch: a reload, closing, a command.
  void AfterBatch();

  std::vector<TRowState> FRows;  // of each definition of the list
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
