/*
 * Keeps one colour in three forms (as chosen, as plain RGB, as packed hue, lightness and
 * saturation) and lets the user change it through several kinds of control. Edits, strips,
 * swatches, the menu and the colour buttons lead to SetColor, SetRGB or SetHLS, which write the
 * three forms together. UpdateView then refreshes the sample buttons, strips and swatch frame, and
 * UpdateEdits rewrites the numbers. A caller goes through GetColor, which fills the shared window
 * with Prepare, runs it modally and reads CurrentColor afterwards. Prepare has to come before the
 * window is shown, because the window outlives a call and still holds the last colour.
 */
#include "windows/fGColor.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "bitmap/uDBitmap.h"
#include "config/uDIniFile.h"
#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uDImage.h"
#include "kit/uDLabel.h"
#include "kit/uMenus.h"
#include "kit/uTranslateForm.h"
#include "parser/uDParser.h"
#include "text/uOutputFormat.h"
#include "text/uTranslate.h"
#include "toolkit/uApplication.h"
#include "toolkit/uHint.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uMenu.h"
#include "toolkit/uStdCtrls.h"

namespace {

// Set by ColorDialog and cleared by the destructor, so a call after the owner has freed the window
// makes a new one instead of using a dead pointer.
TfGColor* Dialog = nullptr;

// Edit and strip tags.
enum TChannel { chRed, chGreen, chBlue, chHue, chLightness, chSaturation };
// Lies outside the channel tags 0..5, so it lands in the default branch of EditChange. It must be
// mapped to slot 6 before it indexes FHints.
constexpr int TagRGBA = -1;

// Design places: the column of the edits and colour buttons, and the area
// of the basic colours.
constexpr int EditLeft = 72;
constexpr TRect BasicColors{224, 192, 224 + 253, 192 + 81};

// The combo box is filled in this order and BitDepth() maps its selected index back through this
// array, so the two must stay in step.
constexpr std::array<int, 6> BitDepths = {1, 4, 15, 18, 24, 32};

// Names of the system colours 0..24, in their index order.
constexpr std::array<const char*, 25> SystemColorNames = {
    "ScrollBar",    "Background",     "ActiveCaption", "InactiveCaption", "Menu",
    "Window",       "WindowFrame",    "MenuText",      "WindowText",      "CaptionText",
    "ActiveBorder", "InactiveBorder", "AppWorkSpace",  "Highlight",       "HighlightText",
    "BtnFace",      "BtnShadow",      "GrayText",      "BtnText",         "InactiveCaptionText",
    "BtnHighlight", "3DDkShadow",     "3DLight",       "InfoText",        "InfoBk"};
// Index 13 in the names above. With None added there are 26 items, so the menu breaks into two
// columns of 13.
constexpr int FirstOfSecondColumn = 13;  // Highlight

// Replaces one byte and leaves the other three: WithByte(0x112233, 1, 0xFF) gives 0x11FF33. For an
// RGB value the bytes 0, 1 and 2 are red, green and blue, the same numbers as the channel tags. In
// a packed HLS value byte 2 is lightness and byte 3 saturation, hence the "tag - 2" in the
// callers.
uint32_t WithByte(uint32_t Value, int Byte, int New) {
  const int shift = 8 * Byte;
  return (Value & ~(0xFFu << shift)) | static_cast<uint32_t>(New & 0xFF) << shift;
}
int ByteOf(uint32_t Value, int Byte) { return static_cast<int>((Value >> (8 * Byte)) & 0xFF); }
// The low word is read as signed, so 0xFFFF comes back as -1. A negative hue stands for a colour
// without one, and the strip marker relies on that.
int16_t HueOf(uint32_t HLS) { return static_cast<int16_t>(HLS & 0xFFFF); }
// The mask matters for a negative hue: -1 would otherwise set the lightness and saturation bits as
// well.
uint32_t WithHue(uint32_t HLS, int Hue) { return (HLS & 0xFFFF0000u) | (static_cast<uint32_t>(Hue) & 0xFFFF); }

// A basic colour: any mouse button pressed on it picks it.
class TSwatch : public TDLabel {
 public:
  // The index is kept in Tag and handed back to OnPick, so a single handler can serve the whole
  // row of swatches.
  TSwatch(TComponent* Owner, TWinControl* Parent, int Index, std::function<void(int)> OnPick)
      : TDLabel(Owner, Parent, "Swatch" + std::to_string(Index)), FOnPick(std::move(OnPick)) {
    Tag = Index;
  }

  void Render() override {
    TDWinControl::Render();
    TDBitmap& b = *Bitmap();
    if (b.Empty()) return;
    // The colour itself, flat: the label's shaded face would show others.
    b.BarAll(Color, ef16);
    // The corner coordinates are inclusive, hence the - 1.
    b.Outline(0, 0, b.Width() - 1, b.Height() - 1, clBtnShadow, ef16);
  }

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override {
    // An empty std::function would throw when called, so it is tested first. The message still
    // goes on to the label afterwards.
    if ((Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN) && FOnPick)
      FOnPick(static_cast<int>(Tag));
    return TDLabel::WndProc(Msg, WParam, LParam);
  }

 private:
  std::function<void(int)> FOnPick;
};

}  // namespace

TfGColor& ColorDialog() {
  if (!Dialog) {
    // The main window frees it; before there is one (and in tests) it stays for the run.
    TForm* owner = Application ? Application->MainForm() : nullptr;
    Dialog = new TfGColor(owner);
  }
  return *Dialog;
}

// Builds the controls, wires their handlers and ends by loading the saved combo choices, which
// needs both combo boxes to exist. The lambdas below create a control and its handlers from a tag,
// and the tag later tells the shared handlers which channel they work on.
TfGColor::TfGColor(TComponent* Owner) : TDForm(Owner, "fGColor") {
  SetBorderStyle(TBorderStyle::bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetCaption("Enter color");
  SetClientSize(489, 314);
  SetBackground(baGradient);

  auto label = [this](const std::string& Name, const std::string& Caption, int Y) {
    auto* l = new TDLabel(this, this, Name, Caption);
    l->SetDesignBounds(8, Y, 62, 19);
    l->SetBevelOuter(bvNone);
    return l;
  };
  auto edit = [this](const std::string& Name, int Tag, int Y, int Width) {
    auto* e = new TDEdit(this, this, Name);
    e->SetDesignBounds(EditLeft, Y, Width, 21);
    e->Tag = Tag;
    e->OnChange = [this](TComponent* Sender) { EditChange(static_cast<TDEdit*>(Sender)); };
    return e;
  };
  auto strip = [this](const std::string& Letter, int Tag, int Y, int Width) {
    auto* panel = new TDLabel(this, this, "Panel" + Letter);
    // The panel is 4 wider and 4 higher than the image, which sits at 2, 2 and so has a margin of
    // 2 on each side.
    panel->SetDesignBounds(EditLeft + 40, Y, Width + 4, 20);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderStyle(TBorderStyle::bsSingle);
    auto* image = new TDImage(this, panel, "Image" + Letter);
    image->SetDesignBounds(2, 2, Width, 16);
    image->Tag = Tag;
    image->SetDisplayMode(dmCustom);
    image->SetZoom(1.0);
    image->SetContentRect({0, 0, image->Width() - 1, image->Height() - 1});
    // Without its tab stop a strip is skipped by the Tab key, which then goes from edit to edit.
    SetWindowLongW(image->Handle(), GWL_STYLE, GetWindowLongW(image->Handle(), GWL_STYLE) & ~WS_TABSTOP);
    image->OnFill = [this](TComponent* Sender) { ImageFill(static_cast<TDImage*>(Sender)); };
    image->OnMouseDown = [this](TComponent* Sender, TMouseButton Button, unsigned, int X, int) {
      if (Button != mbLeft) return;
      // Remembering the strip ties the drag to it: a move over another strip with the button held
      // changes nothing there. The press itself already sets the value under the pointer.
      FDragImage = static_cast<TDImage*>(Sender);
      ImageMouseMove(FDragImage, X);
    };
    image->OnMouseMove = [this](TComponent* Sender, unsigned Shift, int X, int) {
      // The button state is tested as well, so a release that did not reach this strip does not
      // leave the colour following the pointer.
      if (Sender == FDragImage && (Shift & ssLeft)) ImageMouseMove(FDragImage, X);
    };
    image->OnMouseUp = [this](TComponent*, TMouseButton Button, unsigned, int, int) {
      if (Button == mbLeft) FDragImage = nullptr;
    };
    Panels[static_cast<size_t>(Tag)] = panel;
    Images[static_cast<size_t>(Tag)] = image;
  };
  auto invert = [this](const std::string& Name, int Tag, int Y) {
    auto* b = new TDButton(this, this, Name, "&Invert");
    b->SetDesignBounds(424, Y, 55, 19);
    b->Tag = Tag;
    b->OnClick = [this](TComponent* Sender) { ButtonRGBAClick(static_cast<int>(Sender->Tag)); };
    return b;
  };
  auto colorButton = [this](const char* Name, int X, int Y, int Width, TNotifyEvent OnClick) {
    auto* b = new TDButton(this, this, Name, "");
    b->SetDesignBounds(X, Y, Width, 19);
    b->OnClick = std::move(OnClick);
    return b;
  };

  // Made in the order Tab moves through them; the whole colour's number
  // between the RGB and the HLS rows.
  struct TRow {
    const char* Letter;
    const char* Caption;
    int Top, StripWidth;
  };
  static constexpr std::array<TRow, 6> rows = {{{"R", "&Red", 8, 256},
                                                {"G", "&Green", 32, 256},
                                                {"B", "&Blue", 56, 256},
                                                {"H", "&Hue", 104, 306},
                                                {"L", "&Lightness", 128, 256},
                                                {"S", "&Saturation", 152, 256}}};
  for (int channel = chRed; channel <= chSaturation; ++channel) {
    const TRow& row = rows[static_cast<size_t>(channel)];
    const auto i = static_cast<size_t>(channel);
    // The RGB row is slipped in just before hue, giving the creation order R, G, B, RGB, H, L, S.
    if (channel == chHue) {
      LabelRGB = label("LabelRGB", "RGB", 80);
      // Wide enough for a system colour with digit groups.
      EditRGBA = edit("EditRGBA", TagRGBA, 80, 105);
      LabelRGB->SetFocusControl(EditRGBA);
    }
    Labels[i] = label(std::string("Label") + row.Letter, row.Caption, row.Top);
    Edits[i] = edit(std::string("Edit") + row.Letter, channel, row.Top, 34);
    Labels[i]->SetFocusControl(Edits[i]);
    strip(row.Letter, channel, row.Top, row.StripWidth);
    // InvertButtons has three places, for the tags 0..2, so the other channels must not get here.
    if (channel <= chBlue) InvertButtons[i] = invert(std::string("Button") + row.Letter, channel, row.Top);
  }
  EditR = Edits[chRed];
  EditG = Edits[chGreen];
  EditB = Edits[chBlue];
  EditH = Edits[chHue];
  EditL = Edits[chLightness];
  EditS = Edits[chSaturation];

  LabelDefault = label("LabelDefault", "&Default", 192);
  // The handler reads DefaultColor when clicked, not when built, so it follows the value the
  // latest Prepare stored. The previous and reduced colour buttons work the same way.
  PanelDefaultColor =
      colorButton("PanelDefaultColor", EditLeft, 192, 145, [this](TComponent*) { PickColor(DefaultColor); });
  LabelPrevious = label("LabelPrevious", "&Previous", 216);
  PanelPrevious = colorButton("PanelPrevious", EditLeft, 216, 145, [this](TComponent*) { PickColor(PreviousColor); });
  LabelCurrent = label("LabelCurrent", "C&urrent", 240);
  // No handler: a click would pick the colour that is already current.
  PanelCurrent = colorButton("PanelCurrent", EditLeft, 240, 145, nullptr);
  LabelNowXBit = label("LabelNowXBit", "R&educed", 264);
  ComboBoxBitDepth = new TComboBox(this, this, "ComboBoxBitDepth", csDropDownList);
  ComboBoxBitDepth->SetDesignBounds(EditLeft, 264, 57, 21);
  for (int depth : BitDepths) ComboBoxBitDepth->AddItem(std::to_string(depth) + " bit");
  ComboBoxBitDepth->SetItemIndex(static_cast<int>(BitDepths.size()) - 1);
  ComboBoxBitDepth->OnChange = [this](TComponent*) { UpdateAll(); };
  PanelNowBitColor =
      colorButton("PanelNowBitColor", EditLeft + 56, 264, 89, [this](TComponent*) { PickColor(FReducedColor); });
  LabelFormat = label("LabelFormat", "&Format", 288);
  ComboBoxNF = new TComboBox(this, this, "ComboBoxNF", csDropDownList);
  ComboBoxNF->SetDesignBounds(EditLeft, 288, 145, 21);
  ComboBoxNF->AddItem("Decadic");
  ComboBoxNF->AddItem("Hexadecimal");
  ComboBoxNF->SetItemIndex(0);
  // The format alters how the numbers are written and not the colour, so the edits are refilled
  // without a call to UpdateView.
  ComboBoxNF->OnChange = [this](TComponent*) { UpdateEdits(nullptr); };
  for (TComboBox* combo : {ComboBoxBitDepth, ComboBoxNF}) combo->SetFont(MessageFont());

  for (const auto& [l, control] :
       std::initializer_list<std::pair<TDLabel*, TWinControl*>>{{LabelDefault, PanelDefaultColor},
                                                                {LabelPrevious, PanelPrevious},
                                                                {LabelNowXBit, ComboBoxBitDepth},
                                                                {LabelFormat, ComboBoxNF}})
    l->SetFocusControl(control);
  // The channel labels in their own colour.
  for (int channel = chRed; channel <= chBlue; ++channel) {
    // The shift gives the pure channel colour: 0x0000FF for red, 0x00FF00 for green, 0xFF0000 for
    // blue.
    const TColor mixed = MixColors(clBtnFace, static_cast<TColor>(0xFF) << (8 * channel));
    Labels[static_cast<size_t>(channel)]->SetColor(mixed);
    Labels[static_cast<size_t>(channel)]->SetFontColor(ContrastColor(mixed));
  }

  for (int i = 0; i < BasicColorCount; ++i) {
    auto* swatch = new TSwatch(this, this, i, [this](int Index) { PickColor(BasicColor(Index)); });
    // The first 24 swatches form two rows of 12 at a pitch of 20, with tops at 8 and 28. The rest
    // form a third row at 56, set off by a wider gap: index 24 gives 24 * 20 - 472 = 8, the same
    // left edge, and index 35 gives 228.
    const int x = i < 24 ? (i % 12) * 20 + 8 : i * 20 - 472, y = i < 24 ? (i / 12) * 20 + 8 : 56;
    swatch->SetDesignBounds(BasicColors.Left + x, BasicColors.Top + y, 16, 16);
    swatch->SetColor(BasicColor(i));
    Swatches[static_cast<size_t>(i)] = swatch;
  }

  ButtonOk = new TDButton(this, this, "ButtonOk", "&OK");
  ButtonCancel = new TDButton(this, this, "ButtonCancel", "&Cancel");
  ButtonApply = new TDButton(this, this, "ButtonApply", "&Apply");
  ButtonApply->SetVisible(false);
  SetDefaultButton(ButtonOk);
  SetCancelButton(ButtonCancel);
  ButtonOk->OnClick = [this](TComponent*) { ModalResult = mrOk; };
  ButtonCancel->OnClick = [this](TComponent*) { ModalResult = mrCancel; };
  const std::array<TWinControl*, 3> buttons = {ButtonOk, ButtonCancel, ButtonApply};
  ArrangeButtons(buttons, ClientRect().Width(), ClientRect().Height());

  PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
  PopupMenu1->Window = Handle();
  OnPaint = [this](TDForm*, HDC DC) { FormPaint(DC); };
  // However the window closes.
  OnHide = [this](TComponent*) { RWOptions(true); };

  TranslateForm(this);
  // Arranged a second time because translation can change the captions after the first call.
  ArrangeButtons(buttons, ClientRect().Width(), ClientRect().Height());
  BuildColorMenu();
  RWOptions(false);
}

// The test keeps an instance made directly through the public constructor from clearing the
// pointer to the shared one.
TfGColor::~TfGColor() {
  if (Dialog == this) Dialog = nullptr;
}

// Fills the popup menu with one item per system colour, plus None. Tag carries the colour's index,
// or -1 for None, and both ColorClick and AdvancedDraw turn it back into a colour.
void TfGColor::BuildColorMenu() {
  // Made after the window's translation: the items name the platform's
  // colours, they are identifiers rather than words.
  auto click = [this](TComponent* Sender) { ColorClick(static_cast<TMenuItem*>(Sender)); };
  std::string keys;
  for (size_t i = 0; i < ColorItems.size(); ++i) {
    // There is one more item than there are names, so the first index past the names is None.
    const bool none = i == SystemColorNames.size();
    const std::string caption = none ? "None" : SystemColorNames[i];
    auto* item = new TMenuItem(this, caption + "1", WithAccessKey(caption, keys), click);
    item->Tag = none ? -1 : static_cast<intptr_t>(i);
    item->Break = static_cast<int>(i) == FirstOfSecondColumn;
    // The colour is drawn as the picture; none is read from the graphics folder.
    item->Bitmap().SetSize(16, 16, clNone);
    ColorItems[i] = item;
    PopupMenu1->Items()->Add(item);
  }
  // The draw handlers are assigned after this call, so the form's own drawing is the one that
  // stands.
  PrepareMenu(PopupMenu1);
  for (TMenuItem* item : ColorItems)
    item->OnAdvancedDrawItem = [this](TMenuItem* Sender, TCanvas& Canvas, const TRect& Rect, unsigned State) {
      AdvancedDraw(Sender, Canvas, Rect, State);
    };
}

// Loading and saving share these calls and differ in the flag alone, so both directions use the
// same section. Without an ini file the combo boxes keep what they show.
void TfGColor::RWOptions(bool Save) {
  if (!MainIni) return;
  RWComboBox(*MainIni, "ColorDialog", ComboBoxBitDepth, Save);
  RWComboBox(*MainIni, "ColorDialog", ComboBoxNF, Save);
}

// The previous and default buttons are painted here and nowhere else, since the two colours stay
// fixed while the user edits. SetColor must run before UpdateAll, which draws from the fields it
// sets. The bit depth and number format are left as the last use had them.
void TfGColor::Prepare(std::string_view Caption, TColor Colour, TColor Default) {
  PreviousColor = Colour;
  DefaultColor = Default;
  SetCaption(Translate(Caption));
  SetColor(Colour);
  ShowColorButton(PanelPrevious, PreviousColor);
  ShowColorButton(PanelDefaultColor, DefaultColor);
  UpdateAll();
}

// The colour fields

void TfGColor::SetColor(TColor C) {
  // The colour is kept as given, so a system colour or clNone survives to be returned by GetColor,
  // while the other two forms describe what it resolves to.
  CurrentColor = C;
  CurrentRGB = ColorToRGB(C) & 0xFFFFFF;
  CurrentHLS = RGBToHLS(CurrentRGB);
}

bool TfGColor::SetRGB(uint32_t V) {
  // The second test catches a system colour whose resolved value equals V. It counts as a change,
  // because CurrentColor must turn from the system colour into the plain number even though the
  // RGB value stays the same.
  if (V == CurrentRGB && CurrentRGB == CurrentColor) return false;
  CurrentRGB = CurrentColor = V;
  CurrentHLS = RGBToHLS(V);
  return true;
}

bool TfGColor::SetHLS(uint32_t P) {
  if (P == CurrentHLS) return false;
  // P is stored as given and not recomputed from the RGB value. At lightness 0 the result is
  // black, from which no hue could be recovered; keeping P lets the user raise the lightness again
  // and get the old hue and saturation back.
  CurrentHLS = P;
  CurrentRGB = CurrentColor = HLSToRGB(P);
  return true;
}

// Refreshes the window even when C is already current, unlike the edit and strip handlers, which
// stop when nothing changed.
void TfGColor::PickColor(TColor C) {
  SetColor(C);
  UpdateAll();
}

// What is shown

void TfGColor::ShowColorButton(TDButton* Button, TColor C) {
  if (C == clNone) {
    // No colour to paint the face with: a plain button.
    Button->SetColor(clBtnFace);
    Button->SetFontColor(clWindowText);
  } else {
    Button->SetColor(C);
    Button->SetFontColor(ContrastColor(C));
  }
  Button->SetCaption(ColorToString(C));
}

int TfGColor::BitDepth() const {
  const int index = ComboBoxBitDepth->ItemIndex();
  // With nothing selected the index is -1, and 32 bit is used.
  return index >= 0 && index < static_cast<int>(BitDepths.size()) ? BitDepths[static_cast<size_t>(index)] : 32;
}

void TfGColor::UpdateAll() {
  UpdateView();
  // Null means no edit is being typed in, so none is skipped.
  UpdateEdits(nullptr);
}

// The 20 by 20 square around a 16 by 16 swatch, reaching 2 beyond it on each side. Unscaled, the
// first swatch lies at 232, 200 and its frame runs from 230, 198 to 250, 218. UpdateView
// invalidates this same rectangle and FormPaint draws in it, so a frame that grew past it would
// leave traces.
TRect TfGColor::SwatchFrame(int Swatch) const {
  const TRect r = Swatches[static_cast<size_t>(Swatch)]->BoundsRect();
  const int inset = ScaleToScreen(2);
  return {r.Left - inset, r.Top - inset, r.Left - inset + ScaleToScreen(20), r.Top - inset + ScaleToScreen(20)};
}

void TfGColor::UpdateView() {
  ShowColorButton(PanelCurrent, CurrentColor);
  // Works on the resolved value, so a system colour is reduced as the colour it currently shows.
  FReducedColor = Reduce(CurrentRGB, BitDepth());
  ShowColorButton(PanelNowBitColor, FReducedColor);
  // The strips are redrawn together because the gradient of one channel depends on the values of
  // the others.
  for (TDImage* image : Images) image->Invalidate();
  int found = -1;
  // Stops at the first match. The comparison uses CurrentColor, so a system colour that merely
  // looks like a swatch gets no frame.
  for (int i = 0; i < BasicColorCount && found < 0; ++i)
    if (BasicColor(i) == CurrentColor) found = i;
  if (found == FFramedSwatch) return;
  // Both the old and the new place need repainting, and -1 on either side means there is none.
  // FFramedSwatch is set after the loop because the old value is still needed here; InvalidateRect
  // just queues the area, so the later paint sees the new one.
  for (int swatch : {FFramedSwatch, found}) {
    if (swatch < 0) continue;
    const TRect r = SwatchFrame(swatch);
    const RECT area{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(Handle(), &area, FALSE);
  }
  FFramedSwatch = found;
}

void TfGColor::FormPaint(HDC DC) {
  // The etched frame round the swatches is painted here: a frame control
  // would leave its inside unpainted under the form's clipping.
  RECT area{ScaleToScreen(BasicColors.Left), ScaleToScreen(BasicColors.Top), ScaleToScreen(BasicColors.Right),
            ScaleToScreen(BasicColors.Bottom)};
  DrawEdge(DC, &area, EDGE_ETCHED, BF_RECT);
  if (FFramedSwatch < 0) return;
  const TRect r = SwatchFrame(FFramedSwatch);
  RECT outer{r.Left, r.Top, r.Right, r.Bottom};
  const int pen = ScaleToScreen(2);
  // A system brush belongs to Windows and must not be deleted here.
  HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
  // FrameRect draws a border one unit thick, so the thickness comes from nested frames, each
  // shrunk by one. Unscaled, two of them fill the gap of 2 up to the swatch.
  for (int i = 0; i < pen; ++i) {
    ::FrameRect(DC, &outer, brush);
    InflateRect(&outer, -1, -1);
  }
}

// Writes the colour's numbers into the edits in the chosen format. Sender is the edit being typed
// in; it is left out so that its text and caret are not disturbed in the middle of typing. In
// hexadecimal a red of 255 reads $FF and a hue of -1 reads -$1.
void TfGColor::UpdateEdits(const TDEdit* Sender) {
  const bool hex = ComboBoxNF->ItemIndex() == 1;
  const std::string prefix = hex ? "$" : "";
  Radix = hex ? 16 : 10;
  UseThousandSeparator = !hex;
  auto text = [&](int64_t N) {
    // A negative number keeps its sign in front of the prefix, so that it reads back.
    return N < 0 ? "-" + prefix + NumToStr(-N, 0, 2) : prefix + NumToStr(N, 0, 2);
  };
  // SetText can raise OnChange, and EditChange returns at once while this is set. Without it,
  // filling one edit would be taken as input and start another round of updates.
  FFilling = true;
  for (int channel = chRed; channel <= chSaturation; ++channel) {
    TDEdit* edit = Edits[static_cast<size_t>(channel)];
    if (edit == Sender) continue;
    int64_t value;
    switch (channel) {
      case chHue: value = HueOf(CurrentHLS); break;
      case chLightness: value = ByteOf(CurrentHLS, 2); break;
      case chSaturation: value = ByteOf(CurrentHLS, 3); break;
      default: value = ByteOf(CurrentRGB, channel); break;
    }
    edit->SetText(text(value));
  }
  if (EditRGBA != Sender) EditRGBA->SetText(text(static_cast<int64_t>(CurrentColor)));
  FFilling = false;
  // These settings are not fields of this class, so they are put back to decimal with separators
  // before other number output can run.
  Radix = 10;
  UseThousandSeparator = true;
}

// The user's changes

void TfGColor::EditChange(TDEdit* Edit) {
  if (FFilling) return;
  const std::string text = Edit->Text();
  const int tag = static_cast<int>(Edit->Tag);
  // Working copies: one of the three is altered, according to the tag, and the fields stay
  // untouched until the setter runs.
  uint32_t rgb = CurrentRGB, hls = CurrentHLS;
  TColor colour = CurrentColor;
  switch (tag) {
    case chRed:
    case chGreen:
    case chBlue:
      rgb = WithByte(rgb, tag, EvalByte(text, true, static_cast<uint8_t>(ByteOf(rgb, tag)), &Messages));
      break;
    // Hue runs from -1, no hue, to 1529, the same top value the hue strip uses.
    case chHue: hls = WithHue(hls, EvalInteger(text, true, -1, HueOf(hls), 1529, 1, &Messages)); break;
    case chLightness:
    case chSaturation:
      hls = WithByte(hls, tag - 2, EvalByte(text, true, static_cast<uint8_t>(ByteOf(hls, tag - 2)), &Messages));
      break;
    default:
      // The whole colour, which may name a system colour or clNone: what is
      // typed is kept as typed, the channels show what it resolves to.
      colour = static_cast<TColor>(EvalInt64(text, true, &Messages, -2147483648LL, CurrentColor, 4294967295LL));
      break;
  }
  // Casting -1 to size_t would index far outside the array, so the whole colour's edit gets the
  // seventh slot.
  const size_t hint = tag == TagRGBA ? 6 : static_cast<size_t>(tag);
  // A tip is made at the first change of its edit and kept for later ones.
  if (!FHints[hint]) FHints[hint] = std::make_unique<THint>(Edit->Handle());
  FHints[hint]->SetText(Messages.AsText());
  // The message list is shared by the edits, so it is emptied here; otherwise the next tip would
  // repeat these messages.
  Messages.Clear();

  bool changed;
  if (tag == chHue || tag == chLightness || tag == chSaturation) {
    changed = SetHLS(hls);
  } else if (tag == TagRGBA) {
    // The limits above span both signed and unsigned 32-bit numbers, so -1 and 4294967295 are both
    // accepted and give the same colour.
    changed = colour != CurrentColor;
    if (changed) SetColor(colour);
  } else {
    changed = SetRGB(rgb);
  }
  // This comes after the tip is set, so a text that leaves the colour alone still has its messages
  // shown.
  if (!changed) return;
  UpdateView();
  UpdateEdits(Edit);
}

std::string TfGColor::EditHint(const TDEdit* Edit) const {
  const int tag = static_cast<int>(Edit->Tag);
  const auto& hint = FHints[tag == TagRGBA ? 6 : static_cast<size_t>(tag)];
  // Until the edit has changed for the first time it has no tip, and the result is empty.
  return hint ? hint->Text() : std::string();
}

// Paints a strip column by column, giving each x the colour that would result if this channel took
// the value at that place while the others stayed. A line then marks the present value.
void TfGColor::ImageFill(TDImage* Image) {
  TDBitmap& b = *Image->Bitmap();
  const int w = b.Width(), h = b.Height();
  // The scale below divides by w - 1, so a width of 1 would divide by zero.
  if (w < 2 || h < 1) return;
  const int tag = static_cast<int>(Image->Tag);
  // The top byte is saturation. At 0 the hue makes no difference, so the whole strip is painted in
  // one grey.
  const bool grey = tag == chHue && (CurrentHLS >> 24) == 0;
  for (int x = 0; x < w; ++x) {
    TColor c;
    switch (tag) {
      case chHue: c = HLSToRGB(WithHue(CurrentHLS, grey ? HueGrey : RoundDiv(x * 1529, w - 1))); break;
      case chLightness:
      case chSaturation: c = HLSToRGB(WithByte(CurrentHLS, tag - 2, RoundDiv(x * 255, w - 1))); break;
      default: c = WithByte(CurrentRGB, tag, RoundDiv(x * 255, w - 1)); break;
    }
    b.Line(x, 0, x, h - 1, c, ef16);
  }
  int marker;
  switch (tag) {
    // The inverse of the scale in ImageMouseMove: on a strip 306 wide, hue 765 is marked at 765 *
    // 306 / 1530 = 153. A negative hue gets no marker.
    case chHue: marker = HueOf(CurrentHLS) >= 0 ? RoundDiv(HueOf(CurrentHLS) * w, 1530) : -1; break;
    case chLightness:
    case chSaturation: marker = RoundDiv(ByteOf(CurrentHLS, tag - 2) * (w - 1), 255); break;
    default: marker = RoundDiv(ByteOf(CurrentRGB, tag) * (w - 1), 255); break;
  }
  // The contrast colour keeps the line visible against the present colour, which is what the strip
  // shows around the marker.
  if (marker >= 0) b.Line(marker, 0, marker, h - 1, ContrastColor(CurrentColor), ef16);
}

void TfGColor::ImageMouseMove(TDImage* Image, int X) {
  const int w = Image->Width();
  if (w < 1) return;
  // A drag beyond either end holds the value at that end.
  const int x = std::clamp(X, 0, w - 1);
  // The clamp is needed on wide strips: with a width of 512, x = 511 gives 255.5, which would
  // round to 256 and no longer fit a byte.
  const int v = std::clamp(RoundDiv(x * 256, w), 0, 255);
  const int tag = static_cast<int>(Image->Tag);
  bool changed;
  switch (tag) {
    // On a strip 306 wide each pixel is five hue steps, so x = 100 gives 500. On a grey the RGB
    // value stays the same, yet SetHLS stores the new hue and it takes effect once saturation is
    // raised.
    case chHue: changed = SetHLS(WithHue(CurrentHLS, std::clamp(RoundDiv(x * 1530, w), 0, 1529))); break;
    case chLightness:
    case chSaturation: changed = SetHLS(WithByte(CurrentHLS, tag - 2, v)); break;
    default: changed = SetRGB(WithByte(CurrentRGB, tag, v)); break;
  }
  if (changed) UpdateAll();
}

void TfGColor::ButtonRGBAClick(int Channel) {
  // A value of 200 becomes 55, and a second click brings 200 back.
  if (SetRGB(WithByte(CurrentRGB, Channel, 255 - ByteOf(CurrentRGB, Channel)))) UpdateAll();
}

void TfGColor::ColorClick(TMenuItem* Item) {
  // A system colour is its index under a high byte of 0xFF: BtnFace, index 15, becomes 0xFF00000F.
  PickColor(Item->Tag < 0 ? clNone : 0xFF000000u + static_cast<TColor>(Item->Tag));
}

// Paints the item's 16 by 16 picture anew at each draw, then lets DrawMenuItem draw the item with
// it. The first bar covers the full square and the later ones stop one pixel short, which leaves a
// border in the contrast colour.
void TfGColor::AdvancedDraw(TMenuItem* Item, TCanvas& Canvas, const TRect& Rect, unsigned State) {
  const TColor c = Item->Tag < 0 ? clNone : 0xFF000000u + static_cast<TColor>(Item->Tag);
  TDBitmap& picture = Item->Bitmap();
  picture.SetSize(16, 16, clNone);
  picture.Bar(0, 0, 15, 15, ContrastColor(c), ef16);
  picture.Bar(1, 1, 14, 14, clBtnFace, ef16);
  // None: crossed out.
  if (c == clNone)
    picture.Line(1, 14, 14, 1, ContrastColor(c), ef16);
  else
    picture.Bar(1, 1, 14, 14, c, ef16);
  DrawMenuItem(Item, Canvas, Rect, State);
}

TLResult TfGColor::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  if (Msg == WM_CONTEXTMENU) {
    // The coordinates are signed: on a monitor left of the main one x may be -10, which would read
    // as 65526 without the cast to short.
    int x = static_cast<short>(LOWORD(LParam)), y = static_cast<short>(HIWORD(LParam));
    // Windows sends -1 when the menu is asked for by keyboard, so there is no pointer position to
    // use.
    if (LParam == static_cast<TLParam>(-1)) {
      // From the keyboard: below the window's top-left corner.
      POINT p{ScaleToScreen(8), ScaleToScreen(8)};
      ClientToScreen(Handle(), &p);
      x = p.x;
      y = p.y;
    }
    PopupMenu1->Popup(x, y);
    return 0;
  }
  return TDForm::WndProc(Msg, WParam, LParam);
}

// Color serves as both the starting colour and the one shown as previous. It is written after OK
// alone; on any other way out the caller's value stays as it was.
bool GetColor(std::string_view Caption, TColor& Color, TColor DefaultColor) {
  TfGColor& dialog = ColorDialog();
  dialog.Prepare(Caption, Color, DefaultColor);
  if (dialog.ShowModal() != mrOk) return false;
  // Reading the field after the window has closed works because closing does not free the shared
  // dialog.
  Color = dialog.CurrentColor;
  return true;
}
