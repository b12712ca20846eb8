/*
 * Builds an options window from a table of typed options and a parallel array of values, and
 * writes edited values back to that array. Build makes a cell per option, ShowValue puts a value
 * into its editor, and ReadEditor parses it back, sets the hints and tells whether it differs from
 * the value passed in. Edits stay in the controls until Apply runs ReadEditor on the caller's
 * array itself and reports each change. FReady holds back UpdateButtons while the editors are
 * being filled. Captions must be translated before ArrangeBottom, which sizes the window and
 * buttons from them.
 */
#include "windows/fOptions.h"

#include <windows.h>

#include <algorithm>

#include "bitmap/uColors.h"
#include "config/uDIniFile.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uDWinControl.h"
#include "kit/uTranslateForm.h"
#include "parser/uDParser.h"
#include "platform/uPlatformFile.h"
#include "platform/win32/uWideText_win32.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"
#include "toolkit/uApplication.h"
#include "toolkit/uHint.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uMonitor.h"
#include "toolkit/uOpenDialog.h"
#include "toolkit/uStdCtrls.h"
#include "windows/fGColor.h"
#include "windows/fGetInt.h"
#include "windows/fGetStr.h"
#include "windows/fGetTime.h"

namespace {

// Design pixels of the grid of cells.
constexpr int CellHeight = 32, Gap = 8, SmallButton = 20;
// From the editor's end to the cell's end: the gap and the "<<" button, and the gap to the next cell.
constexpr int AfterEditor = 318 - 274;
// The narrowest editor of a kind.
int MinEditorWidth(TVisualStyle Style) { return Style == vsCheck ? 17 : 80; }
constexpr int Top0 = 42;  // Bevel1's bottom
constexpr int ButtonWidth = 75, ButtonHeight = 25;
constexpr int OptionsPerColumn = 16;

// Each constructor sets this before Build, because Build already shows values and so has
// ReadEditor compose hints with it.
std::string DefaultHintPrefix;

// The kinds that get a "..." button. Build asks three times, for the cell width, the editor's
// right end and the button itself, and the answers must agree or the button would overlap the
// editor.
bool HasBrowse(TVisualStyle Style) {
  switch (Style) {
    case vsSpin:
    case vsFloat:
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings:
    case vsTime:
    case vsColor: return true;
    default: return false;
  }
}

// The inverse of scaling to the screen, rounded to nearest: at 144 dpi, 150 screen pixels are 100
// design pixels.
int ToDesign(int ScreenPixels) { return MulDiv(ScreenPixels, 96, ScreenPixelsPerInch()); }

// The label's size in design pixels, in the font of the window's controls.
SIZE TextSize(const std::string& Text) {
  const std::wstring Shown = Wide(Text);
  SIZE Size{};
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, MessageFont());
  GetTextExtentPoint32W(DC, Shown.data(), static_cast<int>(Shown.size()), &Size);
  // The font has to leave the device context before the context is released.
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return {ToDesign(Size.cx) + 2, ToDesign(Size.cy)};
}

// The "..." and "<<" buttons are too small for the message font's "<<".
HFONT SmallButtonFont() {
  // Made on the first call and kept for the rest of the run. The buttons share this one handle, so
  // none of them may delete it. The negative height asks for a character height instead of a cell
  // height.
  static HFONT Font = [] {
    LOGFONTW Log{};
    GetObjectW(MessageFont(), sizeof Log, &Log);
    Log.lfHeight = -ScaleToScreen(9);
    return CreateFontIndirectW(&Log);
  }();
  return Font;
}

// The spaces go in before the lookup, so the translation key is the spaced name and not the
// identifier.
std::string OptionCaption(const TOption& Option) { return Translate(AddSpaces(Option.Name)); }

// Hours, minutes and seconds, as the evaluator reads a duration back; days
// spelled out would not read.
std::string DurationValueText(int64_t Milliseconds) { return DurationText(1, 3, false, 2, Milliseconds); }

// The text an editor shows for Value.
std::string ValueText(const TOption& Option, const TParam& Value) {
  // For the typed-in kinds the text must be something ReadEditor can parse again, since the
  // editor's text is the only place where a pending edit lives.
  switch (Option.VisualStyle) {
    case vsSpin: return NumToStr(Value.Num, 2);
    case vsFloat: return FloatText(2, Value.Float);
    case vsTime: return DurationValueText(Value.Num);
    case vsColor: return ColorToString(static_cast<TColor>(Value.Num));
    case vsCheck: return Value.Num != 0 ? "true" : "false";
    case vsCombo: {
      const std::vector<std::string> Items = ComboItems(Option);
      // Combo values count from Minimum: with Minimum 1, the value 3 is item 2. A value outside
      // the list gives an empty text.
      const int32_t I = Value.Num - Option.Minimum;
      return I >= 0 && static_cast<size_t>(I) < Items.size() ? Items[static_cast<size_t>(I)] : std::string();
    }
    default: return Value.Text;
  }
}

}  // namespace

// Adds columns until the rows fit the height or the width allows no more. With 20 options, 1000 x
// 400 pixels and cells of 318, at most 3 columns fit and Avail is 309, or 9 cells. Two columns
// need 10 rows, so a third is added and 7 rows remain.
void OptionGrid(int Count, int Width, int Height, int& Columns, int& Rows, int CellWidth) {
  const int ColsMax = (Width - Gap) / CellWidth;
  // Subtracts the same fixed parts that ArrangeBottom adds around the rows; the two sums have to
  // change together.
  const int Avail = Height - ButtonHeight - Top0 - 24;
  // 15 options start with one column, 16 already with two.
  Columns = std::max(1, Count / OptionsPerColumn + 1);
  for (;;) {
    // Rounds up, so a last column that is only partly filled still counts. No options give 0 rows.
    Rows = (Count + Columns - 1) / Columns;
    if (Columns >= ColsMax || Rows < Avail / CellHeight) return;
    ++Columns;
  }
}

// The window keeps spans, not copies, of the options, values and templates, so the caller's arrays
// must outlive it. FParams is cut to the length of FOptions, which works because FOptions is
// declared, and therefore initialized, first.
TfOptions::TfOptions(TComponent* Owner, std::span<const TOption> Options, std::span<TParam> Params,
                     std::span<const TOptionTemplate> Templates, TOptionChange OnChange)
    : TDForm(Owner, "fOptions"),
      // An option without a value has nothing to show or write back.
      FOptions(Options.first(std::min(Params.size(), Options.size()))),
      FParams(Params.first(FOptions.size())),
      FTemplates(Templates),
      FOnChange(std::move(OnChange)) {
  SetCaption("Options");
  SetBorderStyle(TBorderStyle::bsToolWindow);
  SetPosition(poScreenCenter);
  SetClientSize(415, 307);
  SetBackground(baGradient);
  DefaultHintPrefix = Translate("Default:") + " ";

  LabelTemplate = new TLabel(this, this, "LabelTemplate", "&Template");
  ComboBoxTemplate = new TComboBox(this, this, "ComboBoxTemplate", csDropDownList);
  LabelTemplate->SetFont(MessageFont());
  ComboBoxTemplate->SetFont(MessageFont());
  ComboBoxTemplate->SetDesignBounds(72, 8, 335, 21);
  // Choosing an entry only refills the editors; the caller's values change on Apply. "Previous"
  // shows FParams, which after an Apply means the values just applied.
  ComboBoxTemplate->OnChange = [this](TComponent*) {
    const int I = ComboBoxTemplate->ItemIndex();
    if (I == 0) {
      ShowValues(FParams);
    } else if (I == 1) {
      // Works on a copy, because FParams refers to the caller's own values.
      std::vector<TParam> Defaults(FParams.begin(), FParams.end());
      DefaultParams(FOptions, Defaults);
      ShowValues(Defaults);
    } else if (I >= 2 && static_cast<size_t>(I - 2) < FTemplates.size()) {
      // The first two entries are fixed, so template 0 is item 2.
      ShowValues(FTemplates[static_cast<size_t>(I - 2)].Params);
    }
    UpdateButtons();
  };
  Bevel1 = new TBevel(this, this, "Bevel1", bsTopLine);
  // Only the line shows: the static control paints nothing below it.
  Bevel1->SetDesignBounds(Gap, 34, 399, 2);
  Build();
  TranslateForm(this);
  ArrangeBottom();
  OnShow = [this](TComponent*) {
    // With FReady set, each shown value would run UpdateButtons, which reads every editor: 20
    // options would cost 20 full passes. One pass after the filling is enough.
    FReady = false;
    ShowValues(FParams);
    FReady = true;
    UpdateButtons();
  };
  // Replaceable from outside, so that Browse can be run without a real dialog.
  OnValueDialog = [this](int Index, TParam& Value) { return ValueDialog(Index, Value); };
}

TfOptions::~TfOptions() {
  // MainIni would otherwise keep a callback into a destroyed window. The object and method must be
  // the pair that ArrangeBottom registered.
  if (MainIni) MainIni->UnregisterRW(TRWOptions(this, &TfOptions::RWOptions));
}

void TfOptions::RWOptions(bool Save) { RWFormPos(*MainIni, this, Save); }

// Creates the controls and settles FCellWidth, FColumns and FRows, on which ArrangeBottom relies.
// It may throw on an unknown option kind; ShowOptions catches that.
void TfOptions::Build() {
  ComboBoxTemplate->AddItem(Translate("Previous"));
  ComboBoxTemplate->AddItem(Translate("Default"));
  for (const TOptionTemplate& T : FTemplates) ComboBoxTemplate->AddItem(T.Name);
  ComboBoxTemplate->SetItemIndex(0);

  // Columns and rows that fit the work area, in design pixels.
  const int Count = static_cast<int>(FOptions.size());
  // The widest need sets the width of all cells, and it never drops below the initial 318. A
  // vsString label of 200 pixels needs 200 + 8 + 80 + 20 + 44 = 352. Buttons carry their caption
  // inside and are not measured.
  for (const TOption& O : FOptions)
    if (O.VisualStyle != vsButton)
      FCellWidth =
          std::max(FCellWidth, static_cast<int>(TextSize(OptionCaption(O)).cx) + Gap + MinEditorWidth(O.VisualStyle) +
                                   (HasBrowse(O.VisualStyle) ? SmallButton : 0) + AfterEditor);
  const int CellWidth = FCellWidth, EditorEnd = FCellWidth - AfterEditor;
  const TRect Area = WorkAreaOf(Handle());
  const TRect Window = BoundsRect(), Client = ClientRect();
  // Window size minus client size is the frame, which has to fit into the work area along with the
  // cells.
  OptionGrid(Count, ToDesign(Area.Width() - Window.Width() + Client.Width()),
             ToDesign(Area.Height() - Window.Height() + Client.Height()), FColumns, FRows, CellWidth);
  const int R = FRows;

  FCells.resize(FOptions.size());
  for (int i = 0; i < Count; ++i) {
    const TOption& O = FOptions[static_cast<size_t>(i)];
    TCell& Cell = FCells[static_cast<size_t>(i)];
    // Cells run down a column before starting the next. With 7 rows and cells of 318, option 9 is
    // in column 1, row 2, at X = 8 + 318 = 326 and Y = 42 + 64 = 106.
    const int X = Gap + CellWidth * (R > 0 ? i / R : 0), Y = Top0 + CellHeight * (R > 0 ? i % R : 0);
    const std::string Id = IdentifierText(O.Name);
    const std::string Caption = OptionCaption(O);
    // A button option has no value: its cell gets no label, hints or "<<", and the click reports
    // at once without waiting for Apply. Loops over the cells therefore skip this kind before
    // touching those members.
    if (O.VisualStyle == vsButton) {
      auto* Button = new TDButton(this, this, Id, Caption);
      Button->SetDesignBounds(X, Y + (CellHeight - ButtonHeight) / 2, EditorEnd, ButtonHeight);
      Button->OnClick = [this, i](TComponent*) {
        if (FOnChange) FOnChange(i);
      };
      Button->Tag = i;
      Cell.Editor = Button;
      continue;
    }
    // Relies on vsColor being the last kind in the enumeration that has an editor here. A new kind
    // placed after it is refused until this test and the switches know it.
    if (O.VisualStyle > vsColor) throw EOptionError("Invalid option type.");
    Cell.Label = new TLabel(this, this, "Label" + Id, Caption);
    Cell.Label->SetFont(MessageFont());
    const SIZE Size = TextSize(Caption);
    Cell.Label->SetDesignBounds(X, Y + (CellHeight - Size.cy) / 2, Size.cx, Size.cy);
    const int Left = X + Size.cx + Gap;
    const int Right = X + EditorEnd - (HasBrowse(O.VisualStyle) ? SmallButton : 0);
    const int Width = std::max(Right - Left, SmallButton);
    // Captures i by value, since the handler runs long after the loop has ended.
    const auto Changed = [this, i](TComponent*) { EditorChanged(i); };
    switch (O.VisualStyle) {
      case vsCheck: {
        auto* Box = new TCheckBox(this, this, Id, " ");
        Box->SetFont(MessageFont());
        Box->SetDesignBounds(Left, Y + (CellHeight - 17) / 2, 17, 17);
        Box->OnClick = Changed;
        Cell.Editor = Box;
        break;
      }
      case vsCombo: {
        auto* Combo = new TComboBox(this, this, Id, csDropDownList);
        Combo->SetFont(MessageFont());
        Combo->SetDesignBounds(Left, Y + (CellHeight - 21) / 2, Width, 21);
        for (const std::string& Item : ComboItems(O)) Combo->AddItem(Item);
        Combo->SetDropDownCount(16);
        Combo->OnChange = Changed;
        Cell.Editor = Combo;
        break;
      }
      case vsStrings: {
        auto* Memo = new TDMemo(this, this, Id, ssVertical);
        Memo->SetDesignBounds(Left, Y, Width, CellHeight);
        Memo->OnChange = Changed;
        Cell.Editor = Memo;
        break;
      }
      // The remaining kinds are edited as one line of text and differ only in how ReadEditor
      // interprets it.
      default: {
        auto* Edit = new TDEdit(this, this, Id);
        Edit->SetDesignBounds(Left, Y + (CellHeight - 21) / 2, Width, 21);
        Edit->OnChange = Changed;
        Cell.Editor = Edit;
        break;
      }
    }
    Cell.Editor->Tag = i;
    const int ButtonTop = Y + (CellHeight - SmallButton) / 2;
    if (HasBrowse(O.VisualStyle)) {
      Cell.Browse = new TDButton(this, this, "Browse" + std::to_string(i), "...");
      Cell.Browse->SetCaption("...");  // no accelerator: it would not fit
      Cell.Browse->SetFont(SmallButtonFont());
      Cell.Browse->SetDesignBounds(Right, ButtonTop, SmallButton, SmallButton);
      Cell.Browse->OnClick = [this, i](TComponent*) { Browse(i); };
    }
    Cell.Default = new TDButton(this, this, "Default" + std::to_string(i), "<<");
    Cell.Default->SetCaption("<<");
    Cell.Default->SetFont(SmallButtonFont());
    Cell.Default->SetDesignBounds(X + EditorEnd + Gap, ButtonTop, SmallButton, SmallButton);
    // Only the editor goes back to the default. The caller's value follows on Apply, so Cancel
    // still undoes the click.
    Cell.Default->OnClick = [this, i](TComponent*) {
      TParam Value = FParams[static_cast<size_t>(i)];
      DefaultParam(FOptions[static_cast<size_t>(i)], Value);
      ShowValue(i, Value);
      UpdateButtons();
    };
    Cell.LabelHint = std::make_unique<THint>(Cell.Label->Handle());
    Cell.EditorHint = std::make_unique<THint>(Cell.Editor->Handle());
  }

  Bevel2 = new TBevel(this, this, "Bevel2", bsTopLine);
  ButtonOk = new TDButton(this, this, "ButtonOk", "&OK");
  ButtonCancel = new TDButton(this, this, "ButtonCancel", "&Cancel");
  ButtonApply = new TDButton(this, this, "ButtonApply", "&Apply");
  DButton1 = new TDButton(this, this, "DButton1", "&Add");
  DButton2 = new TDButton(this, this, "DButton2", "&Delete");
  for (TDButton* Hidden : {DButton1, DButton2}) {
    Hidden->SetVisible(false);
    Hidden->SetEnabled(false);
  }
  SetDefaultButton(ButtonOk);
  SetCancelButton(ButtonCancel);
  // Apply is skipped when the last UpdateButtons found no difference between editors and values.
  ButtonOk->OnClick = [this](TComponent*) {
    if (ButtonApply->Enabled()) Apply();
    ModalResult = mrOk;
  };
  ButtonCancel->OnClick = [this](TComponent*) { ModalResult = mrCancel; };
  ButtonApply->OnClick = [this](TComponent*) {
    // Asked before Apply, whose callbacks may move the focus.
    const bool focused = GetFocus() == ButtonApply->Handle();
    Apply();
    UpdateButtons();
    // A disabled button keeps no focus: the keys (Enter, Esc) go on to the window.
    if (focused && !ButtonApply->Enabled()) ButtonOk->SetFocus();
  };

  // UpdateButtons stays off during this first filling; OnShow fills the editors again and then
  // runs it once.
  FReady = false;
  ShowValues(FParams);
}

// Once the captions are translated: the buttons as wide as their captions
// need, the window's size, and the bottom row.
void TfOptions::ArrangeBottom() {
  const int C = FColumns, R = FRows;
  // The caption width is measured in screen pixels, while the layout below is in design pixels,
  // hence the conversion both ways.
  const int BWidth =
      ScaleToDesign(CommonCaptionWidth({ButtonOk, ButtonCancel, ButtonApply}, ScaleToScreen(ButtonWidth)));
  // The 32 is four gaps of 8 around three buttons. At a button width of 75 that makes 257, so a
  // single column of 8 + 318 = 326 decides.
  const int ClientWidth = std::max(Gap + FCellWidth * C, 3 * BWidth + 32);
  // The 24 is three gaps: cells to bevel, bevel to buttons, buttons to the window's edge. Seven
  // rows give 224 + 25 + 42 + 24 = 315, with the cells ending at 266, the bevel at 274 and the
  // buttons at 282.
  const int ClientHeight = R * CellHeight + ButtonHeight + Top0 + 24;
  SetClientSize(ClientWidth, ClientHeight);
  if (MainIni) MainIni->RegisterRW(TRWOptions(this, &TfOptions::RWOptions));

  const int ButtonTop = ClientHeight - ButtonHeight - Gap;
  int Right = ClientWidth - Gap;
  // Placed from the right edge inwards, so on screen the order reads OK, Cancel, Apply.
  for (TDButton* Button : {ButtonApply, ButtonCancel, ButtonOk}) {
    Button->SetDesignBounds(Right - BWidth, ButtonTop, BWidth, ButtonHeight);
    Right -= BWidth + Gap;
  }
  Bevel2->SetDesignBounds(Gap, ButtonTop - Gap, ClientWidth - 2 * Gap, 2);
  Bevel1->SetDesignBounds(Gap, 34, ClientWidth - 2 * Gap, 2);
  // The accelerator mark is not drawn as a character and would make the label too wide.
  const SIZE TemplateSize = TextSize(RemoveAccelerators(LabelTemplate->Text()));
  LabelTemplate->SetDesignBounds(Gap, 8 + (21 - TemplateSize.cy) / 2, TemplateSize.cx, TemplateSize.cy);
  const int ComboLeft = Gap + TemplateSize.cx + Gap;
  ComboBoxTemplate->SetDesignBounds(ComboLeft, 8, ClientWidth - ComboLeft - Gap, 21);
  ComboBoxTemplate->SetDropDownCount(16);
}

// A list shorter than the options, such as a template with fewer values, leaves the remaining
// editors as they are.
void TfOptions::ShowValues(std::span<const TParam> Values) {
  for (size_t i = 0; i < FOptions.size() && i < Values.size(); ++i)
    if (FOptions[i].VisualStyle != vsButton) ShowValue(static_cast<int>(i), Values[i]);
}

void TfOptions::ShowValue(int Index, const TParam& Value) {
  const TOption& O = FOptions[static_cast<size_t>(Index)];
  TStdControl* Editor = FCells[static_cast<size_t>(Index)].Editor;
  switch (O.VisualStyle) {
    case vsCheck: static_cast<TCheckBox*>(Editor)->SetChecked(Value.Num != 0); break;
    case vsCombo: static_cast<TComboBox*>(Editor)->SetItemIndex(Value.Num - O.Minimum); break;
    case vsButton: return;
    default: Editor->SetText(ValueText(O, Value)); break;
  }
  // Called outright, so the hints are refreshed whether or not setting the control raised its own
  // change event.
  EditorChanged(Index);
}

// Value is both the reference and the result: the editor is compared with what came in, then Value
// takes what was read. Each call also rewrites the cell's hints and error mark, and some callers
// want only that.
bool TfOptions::ReadEditor(int Index, TParam& Value) {
  const TOption& O = FOptions[static_cast<size_t>(Index)];
  TStdControl* Editor = FCells[static_cast<size_t>(Index)].Editor;
  TParam Default;
  DefaultParam(O, Default);
  std::string Hint = DefaultHintPrefix + ValueText(O, Default);
  bool Error = false;
  // Starts as a copy, so fields this kind does not use keep their contents and cannot look like a
  // change.
  TParam Read = Value;
  switch (O.VisualStyle) {
    case vsCheck:
      // Any nonzero number counts as checked. A stored 1 with the box checked stays 1 and is no
      // change; only a real switch writes -1 or 0.
      if (static_cast<TCheckBox*>(Editor)->Checked() != (Value.Num != 0))
        Read.Num = static_cast<TCheckBox*>(Editor)->Checked() ? -1 : 0;
      break;
    case vsSpin:
    case vsFloat:
    case vsTime: {
      TParserMessages Messages;
      const std::string Text = Editor->Text();
      try {
        if (O.VisualStyle == vsSpin)
          Read.Num = EvalInteger(Text, true, O.Minimum, O.Default, O.Maximum, 1, &Messages);
        else if (O.VisualStyle == vsFloat)
          Read.Float = static_cast<double>(EvalNumber(Text, true, &Messages, O.Minimum, O.Default, O.Maximum));
        else
          Read.Num =
              static_cast<int32_t>(EvalDuration(Text, true, &Messages, static_cast<uint32_t>(std::max(O.Minimum, 0)),
                                                static_cast<uint32_t>(std::max(O.Maximum, 0))));
      } catch (const std::exception& E) {  // a fault inside a function, such as ln(-1)
        // Turns the exception into an ordinary parser message, so half-typed input ends up as a
        // hint and not as an error out of an event handler.
        Messages.Add(0, 0, mlError, E.what(), 0, 0);
      }
      if (Messages.Count() > 0) {
        Hint = Messages.AsText();
        Error = true;
      } else {
        TParam Min, Max;
        // Both fields are filled because ValueText picks Num or Float according to the kind.
        Min.Num = O.Minimum, Max.Num = O.Maximum;
        Min.Float = O.Minimum, Max.Float = O.Maximum;
        Hint += " [" + ValueText(O, Min) + ".." + ValueText(O, Max) + "]";
      }
      break;
    }
    // The reverse of ShowValue: item 2 with Minimum 1 gives 3.
    case vsCombo: Read.Num = static_cast<TComboBox*>(Editor)->ItemIndex() + O.Minimum; break;
    case vsString:
    case vsStrings: Read.Text = Editor->Text(); break;
    case vsFilename:
    case vsDirectory:
      // An empty name names nothing yet, which is no error.
      Read.Text = Editor->Text();
      // A missing file or directory only marks the editor; the name is still handed back as the
      // value.
      Error = !Read.Text.empty() && !(O.VisualStyle == vsFilename ? FileExists(Read.Text) : DirExists(Read.Text));
      break;
    case vsColor:
      // On an unknown colour Read keeps the incoming number, so the entry shows an error but
      // counts as no change.
      if (const std::optional<TColor> Colour = StringToColor(Editor->Text())) {
        Read.Num = static_cast<int32_t>(*Colour);
      } else {
        Hint = Translate("Not a colour name or number.");
        Error = true;
      }
      break;
    case vsButton: return false;
    default: throw EOptionError("Invalid option type.");
  }
  SetHints(Index, Hint, Error);
  const bool Changed =
      !(O.VisualStyle == vsFloat ? Read.Float == Value.Float : Read.Num == Value.Num && Read.Text == Value.Text);
  // Must follow the comparison, which still needs the old Value.
  Value = std::move(Read);
  return Changed;
}

void TfOptions::SetHints(int Index, const std::string& Hint, bool Error) {
  TCell& Cell = FCells[static_cast<size_t>(Index)];
  // Other editor classes have no error mark here and show the problem through the hint alone.
  if (auto* Edit = dynamic_cast<TDEdit*>(Cell.Editor)) Edit->SetError(Error);
  if (Cell.EditorHint) Cell.EditorHint->SetText(Hint);
  if (Cell.LabelHint) Cell.LabelHint->SetText(Hint);
  if (Cell.Browse) Cell.Browse->SetHint(Hint);
  if (Cell.Default) Cell.Default->SetHint(Hint);
}

std::string TfOptions::EditorHint(int Index) const {
  const TCell& Cell = FCells[static_cast<size_t>(Index)];
  return Cell.EditorHint ? Cell.EditorHint->Text() : std::string();
}

void TfOptions::EditorChanged(int Index) {
  // A scratch copy, because ReadEditor overwrites its argument and typing must not alter the
  // caller's values. The result is dropped: the call is made for the hints.
  TParam Scratch = FParams[static_cast<size_t>(Index)];
  ReadEditor(Index, Scratch);
  if (FReady) UpdateButtons();
}

void TfOptions::UpdateButtons() {
  bool Any = false;
  for (size_t i = 0; i < FOptions.size(); ++i) {
    if (FOptions[i].VisualStyle == vsButton) continue;
    TParam Value = FParams[i];
    // ReadEditor stands left of the "or" so that it runs even after a change was found; the next
    // line needs the value it reads.
    Any = ReadEditor(static_cast<int>(i), Value) || Any;
    FCells[i].Default->SetVisible(!IsDefaultParam(FOptions[i], Value));
  }
  ButtonApply->SetEnabled(Any);
}

// Hands FParams[i] itself to ReadEditor, which writes the new value in place. The callback runs
// right after each write, so when option 0 is reported, a changed option 2 still has its old
// value.
void TfOptions::Apply() {
  for (size_t i = 0; i < FOptions.size(); ++i) {
    if (FOptions[i].VisualStyle == vsButton) continue;
    if (ReadEditor(static_cast<int>(i), FParams[i]) && FOnChange) FOnChange(static_cast<int>(i));
  }
}

// The dialog starts from what the editor shows, including edits not yet applied. A cancelled
// dialog leaves the editor alone.
void TfOptions::Browse(int Index) {
  TParam Value = FParams[static_cast<size_t>(Index)];
  ReadEditor(Index, Value);
  if (OnValueDialog && OnValueDialog(Index, Value)) ShowValue(Index, Value);
}

// Returns true only when Value was given a new answer to show.
bool TfOptions::ValueDialog(int Index, TParam& Value) {
  const TOption& O = FOptions[static_cast<size_t>(Index)];
  const std::string Caption = OptionCaption(O);
  switch (O.VisualStyle) {
    case vsSpin: return GetNumber(Caption, Value.Num, O.Minimum, O.Default, O.Maximum);
    case vsTime: {
      // Durations are unsigned in the dialog. Without the clamp, -1 would arrive as 4294967295
      // milliseconds.
      uint32_t Ms = static_cast<uint32_t>(std::max(Value.Num, 0));
      if (!GetDuration(Caption, Ms, static_cast<uint32_t>(std::max(O.Minimum, 0)),
                       static_cast<uint32_t>(std::max(O.Default, 0)), static_cast<uint32_t>(std::max(O.Maximum, 0))))
        return false;
      Value.Num = static_cast<int32_t>(Ms);
      return true;
    }
    case vsString:
    case vsStrings: return GetText(Caption, Value.Text, O.DefaultText);
    case vsFilename: {
      TOpenDialog Dialog;
      Dialog.Title = Caption;
      Dialog.Filter = AllFilesFilter();
      Dialog.FileName = Value.Text;
      if (!Dialog.Execute()) return false;
      Value.Text = Dialog.FileName;
      return true;
    }
    case vsDirectory: return SelectDirectory(Caption, Value.Text);
    case vsColor: {
      // The dialog works on a local colour, so Value changes only after it was accepted.
      TColor Colour = static_cast<TColor>(Value.Num);
      if (!GetColor(Caption, Colour, static_cast<TColor>(O.Default))) return false;
      Value.Num = static_cast<int32_t>(Colour);
      return true;
    }
    default: return false;  // vsFloat has no dialog
  }
}

// A false result does not mean that Params is unchanged: values written by the Apply button stay
// when the window is then cancelled. Exceptions while building or showing the window are reported
// and also give false.
bool ShowOptions(const std::string& Caption, std::span<const TOption> Options,
                 std::span<const TOptionTemplate> Templates, TOptionChange OnChange, std::span<TParam> Params) {
  try {
    auto Window = std::make_unique<TfOptions>(Application ? Application->MainForm() : nullptr, Options, Params,
                                              Templates, std::move(OnChange));
    // The window was translated before it knew the caller's caption.
    Window->SetCaption(Translate(Caption));
    return Window->ShowModal() == mrOk;
  } catch (const std::exception& E) {
    ExceptionMsg(E, static_cast<const TfOptions*>(nullptr));
    return false;
  }
}
