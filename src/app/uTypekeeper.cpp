#include "app/uTypekeeper.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "app/uAPI.h"
#include "registry/uReg.h"
#include "registry/uRegBackup.h"
#include "registry/uMachineProbe.h"
#include "registry/uRegLock.h"
#include "config/uDIniFile.h"
#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uCSVFile.h"
#include "kit/uDView.h"
#include "kit/uMenus.h"
#include "kit/uTranslateForm.h"
#include "text/uOutputFormat.h"
#include "text/uTranslate.h"
#include "toolkit/uApplication.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uMenu.h"
#include "toolkit/uRegistry.h"

std::vector<TFileType> FileTypes;
int FileTypeCount = 0;
TfTypekeeper* fTypekeeper = nullptr;

namespace {

enum TColumnIndex { ciExtension, ciDescription, ciIcon, ciActionName, ciActionFilename, ciScope, ciOpensWith };

// The user's own choice can be changed only by the user, in these settings.
constexpr const char* DefaultAppsSettings = "ms-settings:defaultapps";

void UpdateOpensWith(TFileType& T) {
  const TOpeningType opening = OpeningType(T.Extension);
  T.OpensWith = opening.Name;
  T.ChoiceOverrides = T.Registered && opening.Overrides;
}

// Warnings are marked in orange, errors in red.
constexpr TColor WarningMark = 0x0080FF;

// Told once per run: the stored choice needs rights the program lacks.
bool AllUsersRefusedLogged = false;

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

void AddFileType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                 const std::vector<std::string>& Actions, const std::vector<std::string>& Commands) {
  TFileType t;
  t.Extension = Extension;
  t.Description = Description;
  t.Icon = Icon;
  t.Actions = Actions;
  t.Commands = Commands;
  FileTypes.push_back(std::move(t));
  FileTypeCount = static_cast<int>(FileTypes.size());
}

void ClearFileTypes() {
  // A batch holds rows of the list and runs in the window: both go once it has ended.
  if (fTypekeeper && fTypekeeper->BatchRunning()) {
    fTypekeeper->ClearAfterBatch();
    return;
  }
  FileTypeCount = 0;
  FileTypes.clear();
  FreeTypekeeperWindow();
}

namespace {

// Why a row cannot be a definition ("" when it can): the registry writer
// would refuse it on every check, control characters mean the file is not
// text at all, and a quote left open to the end of the file leaves the row
// in doubt. Tabs and line breaks come in quoted cells of a text: the row
// checks name the cell.
std::string RowFault(const std::vector<std::string>& Row, bool QuoteOpen) {
  if (QuoteOpen) return "quote not closed";
  for (const std::string& cell : Row)
    for (const char c : cell)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') return "control characters";
  if (Row[0].empty()) return "no extension";
  if (Row[0].find('\\') != std::string::npos) return "backslash in the extension";
  if (Row[3].find('\\') != std::string::npos) return "backslash in the action name";
  return {};
}

}  // namespace

TRegScope RegisterScope() {
  const bool elevated = RunsElevated();
  const std::string stored = MainIni ? MainIni->ReadString("Options", "RegisterScope", "") : std::string();
  if (stored == "User") return rsUser;
  if (stored != "All") return elevated ? rsAll : rsUser;
  if (elevated) return rsAll;
  if (!AllUsersRefusedLogged) {
    AllUsersRefusedLogged = true;
    MainLogAdd("Registering for the current user: registering for all users needs administrator rights.",
               mlInformation);
  }
  return rsUser;
}

void SetRegisterScope(TRegScope Scope) {
  if (MainIni) MainIni->WriteString("Options", "RegisterScope", Scope == rsAll ? "All" : "User");
}

void ReadFileTypes(const std::string& FileName) {
  if (fTypekeeper && fTypekeeper->BatchRunning()) {
    fTypekeeper->ReloadAfterBatch(FileName);
    return;
  }
  constexpr int Columns = 5;  // extension, description, icon, action name, command
  constexpr int FaultsNamed = 5;
  if (fTypekeeper && fTypekeeper->Visible()) ReloadedWhileShown = true;
  ClearFileTypes();
  TCSVFile csv(Columns);
  if (!csv.Open(FileName)) return;
  std::vector<std::string> row;
  std::string faults;
  int faultCount = 0;
  while (!csv.Eof()) {
    if (!csv.ReadRow(row)) continue;
    std::string fault = RowFault(row, csv.QuoteOpen());
    if (fault.empty()) {
      AddFileType(row[0], row[1], row[2], {row[3]}, {row[4]});
      FileTypes.back().Line = csv.LineNumber();
    } else if (++faultCount <= FaultsNamed)
      faults += "\nLine " + std::to_string(csv.LineNumber()) + ": " + fault;
  }
  csv.Close();
  CheckFileTypes();
  // One message for the whole file: a warning per line would hold the user
  // in front of hundreds of them.
  if (faultCount > FaultsNamed) faults += "\nand " + std::to_string(faultCount - FaultsNamed) + " more";
  if (faultCount > 0) Warning("Lines left out of %1:" + faults, {FileName});
}

namespace {

bool HasExtensionError(const TFileType& FileType) { return HasExtensionError(FileType.Problems); }

}  // namespace

void CheckFileTypes() {
  std::vector<TDefinitionRow> rows;
  rows.reserve(FileTypes.size());
  for (const TFileType& t : FileTypes)
    rows.push_back({t.Extension, t.Description, t.Icon, t.Actions.empty() ? std::string() : t.Actions[0],
                    t.Commands.empty() ? std::string() : t.Commands[0], t.Line});
  auto problems = CheckDefinitions(rows, MachineProbe());
  for (size_t i = 0; i < FileTypes.size(); ++i) FileTypes[i].Problems = std::move(problems[i]);
}

bool RefusedDefinition(const TFileType& FileType, TRegJob Job) {
  return Job == TRegJob::Register ? HasDefinitionError(FileType.Problems) : HasExtensionError(FileType);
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
    PostMessageA(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(DViewTypekeeper->Handle()), TRUE);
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

void TfTypekeeper::UpdateRegistered() {
  int registered = 0;
  bool anyScope = false;
  for (TFileType& t : FileTypes) {
    // Its mark tells what is wrong; the writer would warn at every refresh.
    if (HasExtensionError(t)) {
      t.Registered = false;
      t.Scopes = 0;
      continue;
    }
    t.Registered = IsDefinitionRegistered(t.Extension, t.Description, t.Icon, t.Actions, t.Commands);
    t.Scopes = t.Registered ? RegisteredScopes(t.Extension, t.Actions, t.Commands) : 0;
    UpdateOpensWith(t);
    if (t.Registered) ++registered;
    anyScope |= t.Scopes != 0;
  }
  // The columns show only when they have something to say.
  const bool anyOpensWith =
      std::any_of(FileTypes.begin(), FileTypes.end(), [](const TFileType& t) { return !t.OpensWith.empty(); });
  TColumn& scope = DViewTypekeeper->Columns[ciScope];
  TColumn& opensWith = DViewTypekeeper->Columns[ciOpensWith];
  if (scope.Visible != anyScope || opensWith.Visible != anyOpensWith) {
    scope.Visible = anyScope;
    opensWith.Visible = anyOpensWith;
    DViewTypekeeper->LayoutColumns();
  }
  SetCaption(Translate("Typekeeper") + " " + NumToStr(int32_t(registered), 2) + " / " +
             NumToStr(int32_t(FileTypeCount), 2));
}

void TfTypekeeper::DViewTypekeeperGetData(std::string& Text, int Column, int Row, const TDRect& Rect) {
  if (Row < 0 || Row >= FileTypeCount) return;
  const TFileType& t = FileTypes[static_cast<size_t>(Row)];
  DViewTypekeeper->SetCellStrikeOut(Column == ciExtension && !t.Registered);
  switch (Column) {
    case ciExtension: Text = t.Extension; break;
    case ciDescription: Text = t.Description; break;
    case ciIcon: Text = t.Icon; break;
    case ciActionName: Text = t.Actions.empty() ? std::string() : t.Actions[0]; break;
    case ciActionFilename: Text = t.Commands.empty() ? std::string() : t.Commands[0]; break;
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
  if (Row < 0 || Row >= FileTypeCount) return;
  const TFileType& t = FileTypes[static_cast<size_t>(Row)];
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
  for (const TDefinitionProblem& p : t.Problems)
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
  std::vector<int> rows;
  for (int i = 0; i < FileTypeCount; ++i)
    if (all || (static_cast<size_t>(i) < selected.size() && selected[static_cast<size_t>(i)])) rows.push_back(i);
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

void TfTypekeeper::RunBatch(TRegJob Job, const std::vector<int>& Rows) {
  constexpr DWORD ShowEvery = 100;  // ms between progress captions and message handling
  // From before the batch reads the record until it has ended.
  TRegChangeLock lock(0);
  if (!WaitForOtherRun(lock)) return;
  TRegBatch batch(Job, RegisterScope());
  // Planning and the backup may ask the user too: closing waits from here on.
  FBatchRunning = true;
  FStopBatch = false;
  for (int row : Rows) {
    const TFileType& t = FileTypes[static_cast<size_t>(row)];
    batch.Plan(t.Extension, t.Actions);
  }
  if (!batch.BackUp()) {
    FBatchRunning = false;
    return;
  }
  const std::string progress = Translate(Job == TRegJob::Register ? "Registering" : "Unregistering") + " ";
  const std::string total = " / " + NumToStr(int32_t(Rows.size()), 2);
  DWORD shown = GetTickCount();
  bool first = true;  // the first definition shows at once that something runs
  for (size_t i = 0; i < Rows.size() && !FStopBatch && !Application->Terminated(); ++i) {
    const TFileType& t = FileTypes[static_cast<size_t>(Rows[i])];
    if (RefusedDefinition(t, Job))
      batch.Refuse(t.Line, t.Extension, DefinitionErrors(t.Problems));
    else
      batch.Run(t.Extension, t.Description, t.Icon, t.Actions, t.Commands);
    if (first || GetTickCount() - shown >= ShowEvery) {
      first = false;
      SetCaption(progress + NumToStr(int32_t(i + 1), 2) + total);
      Application->ProcessMessages();
      shown = GetTickCount();
    }
  }
  UpdateRegistered();
  DViewTypekeeper->Invalidate();
  // Its message may be answered with closing the program, which waits too.
  batch.Finish();
  FBatchRunning = false;
}

void TfTypekeeper::AfterBatch() {
  if (FClearAfterBatch) {
    FClearAfterBatch = false;
    FReloadAfterBatch = false;
    FCloseAfterBatch = false;
    FCommandAfterBatch.reset();
    ClearFileTypes();  // frees this window
    return;
  }
  if (FReloadAfterBatch) {
    FReloadAfterBatch = false;
    ReadFileTypes(FReloadFileName);  // frees this window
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
  bool valid = row >= 0 && row < FileTypeCount;
  Register1->SetEnabled(valid);
  Unregister1->SetEnabled(valid);
  bool registered = valid && FileTypes[static_cast<size_t>(row)].Registered;
  Register1->SetChecked(valid && registered);
  Unregister1->SetChecked(valid && !registered);
  RegisterAll1->SetEnabled(true);
  UnregisterAll1->SetEnabled(true);
  const bool elevated = RunsElevated();
  const TRegScope scope = RegisterScope();
  AllUsers1->SetCaption(Translate(elevated ? "&All Users" : "&All Users (needs administrator rights)"));
  AllUsers1->SetEnabled(elevated);
  UndoLastChange1->SetEnabled(!RegBackupFiles().empty());
  OpenDefaultApps1->SetEnabled(valid && FileTypes[static_cast<size_t>(row)].ChoiceOverrides);
  CurrentUser1->SetChecked(scope == rsUser);
  AllUsers1->SetChecked(scope == rsAll);
}

void ShowTypekeeper() {
  ReloadedWhileShown = false;
  if (!fTypekeeper) fTypekeeper = new TfTypekeeper(nullptr);
  // "Close Program" on a message of its making ends the program instead.
  if (Application && Application->Terminated()) return;
  TfTypekeeper* window = fTypekeeper;
  window->DViewTypekeeper->SetRowCount(FileTypeCount);
  window->DViewTypekeeper->DataChanged();
  window->UpdateRegistered();
  window->ShowModal();
}

bool TypekeeperReloadedWhileShown() { return ReloadedWhileShown; }
