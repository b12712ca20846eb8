#include "app/uTypekeeper.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "app/uAPI.h"
#include "app/uDefinitionList.h"
#include "app/uRegisterScope.h"
#include "config/uDIniFile.h"
#include "diag/uMsg.h"
#include "kit/uDView.h"
#include "kit/uMenus.h"
#include "kit/uTranslateForm.h"
#include "registry/uElevation.h"
#include "registry/uOpeningType.h"
#include "registry/uRegBackup.h"
#include "registry/uRegBatch.h"
#include "registry/uRegLock.h"
#include "registry/uRegWriter.h"
#include "text/uOutputFormat.h"
#include "text/uTranslate.h"
#include "toolkit/uApplication.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uMenu.h"

TfTypekeeper* fTypekeeper = nullptr;

namespace {

enum TColumnIndex { ciExtension, ciDescription, ciIcon, ciActionName, ciActionFilename, ciScope, ciOpensWith };

// The user's own choice can be changed only by the user, in these settings.
constexpr const char* DefaultAppsSettings = "ms-settings:defaultapps";

// Warnings are marked in orange, errors in red.
constexpr TColor WarningMark = 0x0080FF;

// A reload freed the window while it was on screen.
bool ReloadedWhileShown = false;

// Frees the window, storing its placement and grid layout as closing it
// does. A reload may run inside one of the window's own messages (the file
// watch runs on WM_ACTIVATEAPP, which it hears too) or its modal loop: the
// deferred release frees it once those have returned.
void FreeTypekeeperWindow() {
  if (!fTypekeeper) return;
  TfTypekeeper* window = fTypekeeper;
  fTypekeeper = nullptr;
  window->FormCloseQuery();
  if (window->Modal()) window->ModalResult = mrCancel;
  window->Release();
}

}  // namespace

void ClearDefinitions() {
  // A batch holds rows of the list and runs in the window: both go once it has ended.
  if (fTypekeeper && fTypekeeper->BatchRunning()) {
    fTypekeeper->ClearAfterBatch();
    return;
  }
  DefinitionList.clear();
  FreeTypekeeperWindow();
}

void ReloadDefinitions(const std::string& FileName) {
  if (fTypekeeper && fTypekeeper->BatchRunning()) {
    fTypekeeper->ReloadAfterBatch(FileName);
    return;
  }
  if (fTypekeeper && fTypekeeper->Visible()) ReloadedWhileShown = true;
  ClearDefinitions();
  LoadDefinitionList(FileName);
}

TfTypekeeper::TfTypekeeper(TComponent* Owner) : TDForm(Owner, "fTypekeeper") {
  SetClientSize(440, 415);

  DViewTypekeeper = new TDView(this, this, "DViewTypekeeper");
  PopupMenuTypekeeper = new TPopupMenu(this, "PopupMenuTypekeeper");
  auto command = [this](TRegJob Job, TBatchRows Rows) {
    return [this, Job, Rows](TComponent*) { BatchClick(Job, Rows); };
  };
  Register1 = new TMenuItem(this, "Register1", "&Register", command(TRegJob::Register, TBatchRows::Selected));
  Unregister1 = new TMenuItem(this, "Unregister1", "&Unregister", command(TRegJob::Unregister, TBatchRows::Selected));
  N1 = new TMenuItem(this, "N1", "-");
  RegisterAll1 = new TMenuItem(this, "RegisterAll1", "Register &All", command(TRegJob::Register, TBatchRows::All));
  UnregisterAll1 =
      new TMenuItem(this, "UnregisterAll1", "U&nregister All", command(TRegJob::Unregister, TBatchRows::All));
  N2 = new TMenuItem(this, "N2", "-");
  RegisterFor1 = new TMenuItem(this, "RegisterFor1", "Register &for");
  CurrentUser1 = new TMenuItem(this, "CurrentUser1", "&Current User", [](TComponent*) { SetRegisterScope(rsUser); });
  AllUsers1 = new TMenuItem(this, "AllUsers1", "&All Users", [](TComponent*) { SetRegisterScope(rsAll); });
  for (TMenuItem* item : {CurrentUser1, AllUsers1}) {
    item->RadioItem = true;
    RegisterFor1->Add(item);
  }
  N3 = new TMenuItem(this, "N3", "-");
  UndoLastChange1 =
      new TMenuItem(this, "UndoLastChange1", "Undo &Last Change", [this](TComponent*) { UndoLastChange1Click(); });
  OpenDefaultApps1 = new TMenuItem(this, "OpenDefaultApps1", "Open &Default Apps Settings",
                                   [this](TComponent*) { OpenDefaultApps1Click(); });
  for (TMenuItem* item : {Register1, Unregister1, N1, RegisterAll1, UnregisterAll1, N2, RegisterFor1, N3,
                          UndoLastChange1, OpenDefaultApps1})
    PopupMenuTypekeeper->Items()->Add(item);
  PopupMenuTypekeeper->Window = Handle();
  PrepareMenu(PopupMenuTypekeeper);
  PopupMenuTypekeeper->OnPopup = [this](TComponent*) { PopupMenuTypekeeperPopup(); };

  DViewTypekeeper->SetZoom(1.0);
  DViewTypekeeper->EnableZoom = true;
  DViewTypekeeper->SetDisplayMode(dmCustom);
  DViewTypekeeper->PopupMenu = PopupMenuTypekeeper;
  DViewTypekeeper->OnKeyDown = [this](TComponent*, unsigned& Key, unsigned Shift) { FormKeyDown(Key, Shift); };
  // The grid is the window's one control: it has the keys (Ctrl+F, Ctrl+A,
  // Ctrl+C, typing) whenever the window is active, also after a dialog over
  // it closed. Posted: the system's activation focuses the window itself first.
  OnActivate = [this](TComponent*) {
    PostMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(DViewTypekeeper->Handle()), TRUE);
  };
  DViewTypekeeper->OnGetData = [this](TComponent*, std::string& Text, int Column, int Row, const TDRect& Rect) {
    DViewTypekeeperGetData(Text, Column, Row, Rect);
  };
  DViewTypekeeper->OnGetHint = [this](TComponent*, int Column, int Row, std::string& Hint, TColor& Mark) {
    DViewTypekeeperGetHint(Column, Row, Hint, Mark);
  };
  OnResize = [this](TComponent*) { Layout(); };
  OnClose = [this](TComponent*, TCloseAction& Action) {
    if (!FormCloseQuery()) Action = caNone;
  };
  FormCreate();
  Layout();
}

void TfTypekeeper::Layout() {
  TRect client = ClientRect();
  DViewTypekeeper->SetBounds(0, 0, client.Width(), client.Height());
}

void TfTypekeeper::FormCreate() {
  SetBackground(baNone);
  DViewTypekeeper->AddColumn("Extension", DViewTypekeeper->ColumnWidthFor("Folder"));
  DViewTypekeeper->AddColumn("Description", 128);
  DViewTypekeeper->AddColumn("Icon", 128);
  DViewTypekeeper->AddColumn("Action Name", 128);
  DViewTypekeeper->AddColumn("Action Filename", 128);
  DViewTypekeeper->AddColumn("Scope", DViewTypekeeper->ColumnWidthFor("All Users"));
  DViewTypekeeper->AddColumn("Opens With", 128);
  if (MainIni) {
    RWFormPos(*MainIni, this, false);
    DViewTypekeeper->RWOptions(*MainIni, false);
  }
  TranslateForm(this);
}

bool TfTypekeeper::FormCloseQuery() {
  if (FBatchRunning) {
    FCloseAfterBatch = true;
    return false;
  }
  if (MainIni) {
    RWFormPos(*MainIni, this, true);
    DViewTypekeeper->RWOptions(*MainIni, true);
  }
  return true;
}

void TfTypekeeper::FormKeyDown(unsigned& Key, unsigned Shift) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    // During a batch Escape stops it; the window stays.
    if (FBatchRunning)
      FStopBatch = true;
    else
      Close();
  }
}

const TfTypekeeper::TRowState& TfTypekeeper::RowState(size_t Row) const {
  static const TRowState Unchecked;
  return Row < FRows.size() ? FRows[Row] : Unchecked;
}

void TfTypekeeper::UpdateRegistered() {
  int registered = 0;
  bool anyScope = false;
  FRows.assign(DefinitionList.size(), {});
  for (size_t i = 0; i < DefinitionList.size(); ++i) {
    const TCheckedDefinition& d = DefinitionList[i];
    TRowState& row = FRows[i];
    // Its mark tells what is wrong; the writer would warn at every refresh.
    if (HasExtensionError(d.Problems)) continue;
    row.Registered = IsDefinitionRegistered(d);
    row.Scopes = row.Registered ? RegisteredScopes(d) : 0;
    const TOpeningType opening = OpeningType(d.Extension);
    row.OpensWith = opening.Name;
    row.ChoiceOverrides = row.Registered && opening.Overrides;
    if (row.Registered) ++registered;
    anyScope |= row.Scopes != 0;
  }
  // The columns show only when they have something to say.
  const bool anyOpensWith =
      std::any_of(FRows.begin(), FRows.end(), [](const TRowState& r) { return !r.OpensWith.empty(); });
  TColumn& scope = DViewTypekeeper->Columns[ciScope];
  TColumn& opensWith = DViewTypekeeper->Columns[ciOpensWith];
  if (scope.Visible != anyScope || opensWith.Visible != anyOpensWith) {
    scope.Visible = anyScope;
    opensWith.Visible = anyOpensWith;
    DViewTypekeeper->LayoutColumns();
  }
  SetCaption(Translate("Typekeeper") + " " + NumToStr(int32_t(registered), 2) + " / " +
             NumToStr(int32_t(DefinitionList.size()), 2));
}

void TfTypekeeper::DViewTypekeeperGetData(std::string& Text, int Column, int Row, const TDRect& Rect) {
  if (Row < 0 || static_cast<size_t>(Row) >= DefinitionList.size()) return;
  const TCheckedDefinition& d = DefinitionList[static_cast<size_t>(Row)];
  const TRowState& t = RowState(static_cast<size_t>(Row));
  DViewTypekeeper->SetCellStrikeOut(Column == ciExtension && !t.Registered);
  switch (Column) {
    case ciExtension: Text = d.Extension; break;
    case ciDescription: Text = d.Description; break;
    case ciIcon: Text = d.Icon; break;
    case ciActionName: Text = d.Actions.empty() ? std::string() : d.Actions[0].Name; break;
    case ciActionFilename: Text = d.Actions.empty() ? std::string() : d.Actions[0].Command; break;
    case ciOpensWith:
      Text = t.OpensWith;
      if (t.ChoiceOverrides) BitmapCanvas(*DViewTypekeeper->Bitmap()).Font.Style |= fsBold;
      break;
    case ciScope:
      if (t.Scopes == (rsfUser | rsfAll))
        Text = Translate("Both");
      else if (t.Scopes == rsfUser)
        Text = Translate("User");
      else if (t.Scopes == rsfAll)
        Text = Translate("All Users");
      break;
    default: break;
  }
}

void TfTypekeeper::DViewTypekeeperGetHint(int Column, int Row, std::string& Hint, TColor& Mark) {
  static_assert(int(dfExtension) == ciExtension && int(dfCommand) == ciActionFilename, "problem fields are columns");
  if (Row < 0 || static_cast<size_t>(Row) >= DefinitionList.size()) return;
  const TRowState& t = RowState(static_cast<size_t>(Row));
  if (Column == ciOpensWith) {
    // Not a fault of the definition: the user's own choice wins over it.
    if (!t.ChoiceOverrides) return;
    Hint = ReplaceArgs(Translate("Your own choice in Windows opens these files with %1, not with the registered type. "
                                 "Only you can change it, in Default Apps settings."),
                       {t.OpensWith});
    Mark = WarningMark;
    return;
  }
  std::vector<TDefinitionProblem> here;
  for (const TDefinitionProblem& p : DefinitionList[static_cast<size_t>(Row)].Problems)
    if (int(p.Field) == Column) here.push_back(p);
  Hint = DefinitionReasons(here);
  Mark = HasDefinitionError(here) ? clRed : WarningMark;
}

void TfTypekeeper::BatchClick(TRegJob Job, TBatchRows Rows) {
  if (FBatchRunning) {
    FCommandAfterBatch = TBatchCommand{Job, Rows};  // runs once this batch has ended
    return;
  }
  const bool all = Rows == TBatchRows::All;
  const std::vector<bool>& selected = DViewTypekeeper->Selected();
  std::vector<size_t> rows;
  for (size_t i = 0; i < DefinitionList.size(); ++i)
    if (all || (i < selected.size() && selected[i])) rows.push_back(i);
  RunBatch(Job, rows);
  AfterBatch();
}

namespace {

// Another run's change is waited for under the wait cursor; when it does not
// end in time the user is told and nothing may be changed.
bool WaitForOtherRun(TRegChangeLock& Lock) {
  if (Lock.Held()) return true;
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool held = Lock.Wait(WindowLockWait());
  SetCursor(previous);
  if (!held) Warning("Another Typekeeper run is changing the registry. Try again when it has finished.");
  return held;
}

}  // namespace

// The count in the caption, and the messages in between: the window keeps
// painting, and Escape and closing are heard.
class TfTypekeeper::TCaptionProgress : public TRegBatchProgress {
 public:
  TCaptionProgress(TfTypekeeper& Window, TRegJob Job)
      : FWindow(Window), FText(Translate(Job == TRegJob::Register ? "Registering" : "Unregistering") + " ") {}
  bool Step(size_t Done, size_t Count) override {
    constexpr DWORD ShowEvery = 100;  // ms between progress captions and message handling
    // The first definition shows at once that something runs.
    if (Done == 1 || (Done > 0 && GetTickCount() - FShown >= ShowEvery)) {
      FWindow.SetCaption(FText + NumToStr(int32_t(Done), 2) + " / " + NumToStr(int32_t(Count), 2));
      Application->ProcessMessages();
      FShown = GetTickCount();
    }
    return !FWindow.FStopBatch && !Application->Terminated();
  }
  void Ended() override {
    FWindow.UpdateRegistered();
    FWindow.DViewTypekeeper->Invalidate();
  }

 private:
  TfTypekeeper& FWindow;
  std::string FText;
  DWORD FShown = GetTickCount();
};

void TfTypekeeper::RunBatch(TRegJob Job, const std::vector<size_t>& Rows) {
  // From before the batch reads the record until it has ended.
  TRegChangeLock lock(0);
  if (!WaitForOtherRun(lock)) return;
  // Planning and the backup may ask the user too, and the batch's message at
  // its end may be answered with closing the program: closing waits throughout.
  FBatchRunning = true;
  FStopBatch = false;
  TCaptionProgress progress(*this, Job);
  RunRegBatch(Job, RegisterScope(), DefinitionList, Rows, progress);
  FBatchRunning = false;
}

void TfTypekeeper::AfterBatch() {
  if (FClearAfterBatch) {
    FClearAfterBatch = false;
    FReloadAfterBatch = false;
    FCloseAfterBatch = false;
    FCommandAfterBatch.reset();
    ClearDefinitions();  // frees this window
    return;
  }
  if (FReloadAfterBatch) {
    FReloadAfterBatch = false;
    ReloadDefinitions(FReloadFileName);  // frees this window
    return;
  }
  if (FCloseAfterBatch) {
    FCloseAfterBatch = false;
    FCommandAfterBatch.reset();
    Close();
    return;
  }
  if (const std::optional<TBatchCommand> next = std::exchange(FCommandAfterBatch, std::nullopt))
    BatchClick(next->Job, next->Rows);
}

void TfTypekeeper::ClearAfterBatch() {
  FClearAfterBatch = true;
  FStopBatch = true;
}

void TfTypekeeper::ReloadAfterBatch(const std::string& FileName) {
  FReloadAfterBatch = true;
  FReloadFileName = FileName;
}

void TfTypekeeper::UndoLastChange1Click() {
  if (FBatchRunning) return;
  {
    TRegChangeLock lock(0);
    if (!WaitForOtherRun(lock)) return;
    UndoLastChange();
  }
  UpdateRegistered();
  DViewTypekeeper->Invalidate();
}

void TfTypekeeper::OpenDefaultApps1Click() { ShellOpen(DefaultAppsSettings); }

void TfTypekeeper::PopupMenuTypekeeperPopup() {
  int row = DViewTypekeeper->FocusedRow();
  const bool valid = row >= 0 && static_cast<size_t>(row) < DefinitionList.size();
  Register1->SetEnabled(valid);
  Unregister1->SetEnabled(valid);
  const bool registered = valid && RowState(static_cast<size_t>(row)).Registered;
  Register1->SetChecked(valid && registered);
  Unregister1->SetChecked(valid && !registered);
  RegisterAll1->SetEnabled(true);
  UnregisterAll1->SetEnabled(true);
  const bool elevated = RunsElevated();
  const TRegScope scope = RegisterScope();
  AllUsers1->SetCaption(Translate(elevated ? "&All Users" : "&All Users (needs administrator rights)"));
  AllUsers1->SetEnabled(elevated);
  UndoLastChange1->SetEnabled(!RegBackupFiles().empty());
  OpenDefaultApps1->SetEnabled(valid && RowState(static_cast<size_t>(row)).ChoiceOverrides);
  CurrentUser1->SetChecked(scope == rsUser);
  AllUsers1->SetChecked(scope == rsAll);
}

void ShowTypekeeper() {
  ReloadedWhileShown = false;
  if (!fTypekeeper) fTypekeeper = new TfTypekeeper(nullptr);
  // "Close Program" on a message of its making ends the program instead.
  if (Application && Application->Terminated()) return;
  TfTypekeeper* window = fTypekeeper;
  window->DViewTypekeeper->SetRowCount(static_cast<int>(DefinitionList.size()));
  window->DViewTypekeeper->DataChanged();
  window->UpdateRegistered();
  window->ShowModal();
}

bool TypekeeperReloadedWhileShown() { return ReloadedWhileShown; }
