/*
 * Wraps the system's button, static, edit and combo box classes as toolkit controls. The concrete
 * constructors choose a style and create the child window; from then on the window itself holds
 * the check mark, selection and items, and the methods read or change them by messages. User
 * actions come back through CommandNotify, which turns the codes it knows into OnClick or
 * OnChange. Colour requests come through ReflectedMessage, which answers with a brush.
 */
#include "toolkit/uStdCtrls.h"

#include <windows.h>

#include <commctrl.h>  // after windows.h

#include <algorithm>

#include "platform/win32/uWideText_win32.h"
#include "text/uStrings.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uForm.h"

// Creates no window yet: the derived constructor knows the class and style and calls
// CreateControl, which takes the parent's handle from FParent.
TStdControl::TStdControl(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, std::move(Name)) {
  FParent = Parent;
}

TStdControl::~TStdControl() = default;

void TStdControl::CreateControl(const char* ClassName, const std::string& Caption, uint32_t Style, uint32_t ExStyle) {
  CreateHandle(ClassName, Caption, WS_CHILD | WS_VISIBLE | Style, ExStyle, 0, 0, 0, 0,
               FParent ? FParent->Handle() : nullptr, nullptr);
}

bool TStdControl::Enabled() const { return Handle() && IsWindowEnabled(Handle()); }
void TStdControl::SetEnabled(bool Value) {
  if (Handle()) EnableWindow(Handle(), Value);
}

// The window only borrows the font, so the caller must keep it alive while the control uses it.
void TStdControl::SetFont(HFONT Font) {
  if (Handle()) SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
}

void TStdControl::SetColors(TColor FontColour, TColor Background) {
  FFontColor = FontColour;
  FBackColor = Background;
  // The brush is kept in the object because the system goes on using it after ReflectedMessage has
  // returned it. With clNone there is none, and a system brush stands in.
  FBackBrush.Reset(Background == clNone ? nullptr : CreateSolidBrush(ColorToRGB(Background)));
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

// The width in pixels that the caption needs in the control's present font. Accelerator marks are
// taken out first since they occupy no room on screen; CaptionMargin adds what the kind of control
// draws beside its text.
int TStdControl::CaptionFitWidth() {
  auto font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
  return TextExtentOf(font, RemoveAccelerators(Text())).Width + CaptionMargin();
}

// Widens the control when its caption needs it and never narrows it. For a control from 100 to 175
// whose caption needs 90, KeepRight moves the left edge to 85; otherwise the right edge goes to
// 190. Returns the resulting width.
int TStdControl::FitToCaption(bool KeepRight) {
  const TRect r = BoundsRect();
  const int width = CaptionFitWidth();
  if (width <= r.Width()) return r.Width();
  SetBounds(KeepRight ? r.Right - width : r.Left, r.Top, width, r.Height());
  return width;
}

// Only measures; the caller sets the bounds. With a minimum of 75 and captions needing 60 and 90
// the answer is 90; an empty list gives the minimum.
int CommonCaptionWidth(std::initializer_list<TStdControl*> Controls, int MinWidth) {
  int width = MinWidth;
  for (TStdControl* control : Controls) width = std::max(width, control->CaptionFitWidth());
  return width;
}

// Answers the colour requests a child sends its parent. Colours set by SetColors go before the
// parent's background, and a request that neither covers is left to the base class.
bool TStdControl::ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) {
  // A read-only or disabled edit asks with WM_CTLCOLORSTATIC.
  if ((FFontColor != clNone || FBackBrush) && (Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORSTATIC)) {
    auto dc = reinterpret_cast<HDC>(WParam);
    if (FFontColor != clNone) SetTextColor(dc, ColorToRGB(FFontColor));
    HBRUSH brush =
        FBackBrush ? FBackBrush.Get() : GetSysColorBrush(Msg == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
    // The brush fills the area around the text and this colour lies directly behind the
    // characters; the two must match, or the text would stand in a box of another shade.
    if (FBackBrush)
      SetBkColor(dc, ColorToRGB(FBackColor));
    else
      SetBkColor(dc, GetSysColor(Msg == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
    Result = reinterpret_cast<TLResult>(brush);
    return true;
  }
  if (FParentBackground && FParent && (Msg == WM_CTLCOLORSTATIC || Msg == WM_CTLCOLORBTN)) {
    auto dc = reinterpret_cast<HDC>(WParam);
    // Otherwise the text would paint its own background box over the parent's.
    SetBkMode(dc, TRANSPARENT);
    Result = reinterpret_cast<TLResult>(FParent->ChildBackground(this, dc));
    return true;
  }
  return TWinControl::ReflectedMessage(Msg, WParam, LParam, Result);
}

// Button

TButton::TButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption)
    : TButton(Owner, Parent, std::move(Name), Caption, BS_PUSHBUTTON) {}

TButton::TButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption, uint32_t Style)
    : TStdControl(Owner, Parent, std::move(Name)) {
  FParentBackground = true;
  CreateControl("BUTTON", Caption, WS_TABSTOP | Style, 0);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

// Returns true for a click even when no handler is set; other codes are reported as not handled.
bool TButton::CommandNotify(unsigned Code) {
  if (Code != BN_CLICKED) return false;
  Click();
  return true;
}

TLResult TButton::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  if (Msg == BM_SETSTYLE) {
    // The dialog manager may move the default look to the focused button;
    // it stays with the form's default button, which Enter presses.
    auto* form = dynamic_cast<TForm*>(FromHandle(GetAncestor(Handle(), GA_ROOT)));
    // False as well when the top-level window is no TForm.
    FShownAsDefault = form && form->DefaultButton() == this;
    // A button that draws itself stays owner-drawn and reads the flag.
    TWParam type = BS_OWNERDRAW;
    if ((GetWindowLongW(Handle(), GWL_STYLE) & BS_TYPEMASK) != BS_OWNERDRAW)
      type = FShownAsDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Only the type bits are replaced. A request for BS_DEFPUSHBUTTON on a button that is not the
    // form's default thus arrives as BS_PUSHBUTTON.
    WParam = (WParam & ~static_cast<TWParam>(BS_TYPEMASK)) | type;
  }
  return TStdControl::WndProc(Msg, WParam, LParam);
}

// The button's edges and a little air on either side of the text.
int TButton::CaptionMargin() { return ScaleToScreen(16); }

// Check box

TCheckBox::TCheckBox(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption)
    : TStdControl(Owner, Parent, std::move(Name)) {
  FParentBackground = true;
  CreateControl("BUTTON", Caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0);
}

// The box and the gap after it.
int TCheckBox::CaptionMargin() { return GetSystemMetrics(SM_CXMENUCHECK) + ScaleToScreen(8); }

bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// BM_SETCHECK sends no BN_CLICKED, so setting the mark from code does not run OnClick.
void TCheckBox::SetChecked(bool Value) { SendMessageW(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0); }

// An automatic check box changes its mark before it notifies, so OnClick already sees the new
// state in Checked.
bool TCheckBox::CommandNotify(unsigned Code) {
  if (Code != BN_CLICKED) return false;
  if (OnClick) OnClick(this);
  return true;
}

// Label

TLabel::TLabel(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption)
    : TStdControl(Owner, Parent, std::move(Name)) {
  FParentBackground = true;
  CreateControl("STATIC", Caption, SS_LEFT, 0);
}

// Edit

TEdit::TEdit(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TEdit(Owner, Parent, std::move(Name), ES_AUTOHSCROLL) {}

TEdit::TEdit(TComponent* Owner, TWinControl* Parent, std::string Name, uint32_t Style)
    : TStdControl(Owner, Parent, std::move(Name)) {
  CreateControl("EDIT", "", WS_TABSTOP | Style, WS_EX_CLIENTEDGE);
}

// From 0 to -1 means the whole text, whatever its length.
void TEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

bool TEdit::ReadOnly() const { return GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY; }
// An existing edit changes this state only by the message; it updates the style bit that ReadOnly
// looks at.
void TEdit::SetReadOnly(bool Value) { SendMessageW(Handle(), EM_SETREADONLY, Value, 0); }

bool TEdit::CommandNotify(unsigned Code) {
  if (Code != EN_CHANGE) return false;
  if (OnChange) OnChange(this);
  return true;
}

// Memo

namespace {
// ES_WANTRETURN lets Enter break the line in a dialog instead of pressing the default button.
// Without ES_AUTOHSCROLL, that is without a horizontal bar, long lines wrap at the control's
// width.
uint32_t MemoStyle(TScrollStyle ScrollBars) {
  uint32_t style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  if (ScrollBars == ssVertical || ScrollBars == ssBoth) style |= WS_VSCROLL;
  if (ScrollBars == ssHorizontal || ScrollBars == ssBoth) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  return style;
}
}  // namespace

TMemo::TMemo(TComponent* Owner, TWinControl* Parent, std::string Name, TScrollStyle ScrollBars)
    : TEdit(Owner, Parent, std::move(Name), MemoStyle(ScrollBars)) {}

std::vector<std::string> TMemo::Lines() const {
  const std::string text = Text();
  std::vector<std::string> lines;
  // Positions count from 1 and ReadLineAt moves pos on to the next line; an empty text gives no
  // lines.
  for (size_t pos = 1; pos <= text.size();) lines.push_back(ReadLineAt(text, pos));
  return lines;
}

// Breaks go between lines only: "a" and "b" become "a\r\nb". An empty list and a list of one empty
// line both give an empty text, which Lines returns as no lines.
void TMemo::SetLines(const std::vector<std::string>& Lines) {
  std::string text;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) text += "\r\n";
    text += Lines[i];
  }
  SetText(text);
}

// Combo box

TComboBox::TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name, TComboBoxStyle Style)
    : TStdControl(Owner, Parent, std::move(Name)), FStyle(Style) {
  CreateControl("COMBOBOX", "",
                WS_TABSTOP | WS_VSCROLL | (Style == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL),
                0);
  SetDropDownCount(8);
}

// -1 when no entry is selected.
int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

// An Index of -1 clears the selection. The message sends no CBN_SELCHANGE, so OnChange does not
// run.
void TComboBox::SetItemIndex(int Index) { SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(Index), 0); }

void TComboBox::SetDropDownCount(int Lines) {
  // Comctl32 6 sizes the list by this count; older ones by the control's
  // height, which the toolkit's bounds set to the closed box.
  SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(Lines), 0);
}

void TComboBox::ClearItems() { SendMessageW(Handle(), CB_RESETCONTENT, 0, 0); }

// Appends at the end, as the box is created without CBS_SORT. The control copies the string during
// the call, so the temporary may go afterwards.
void TComboBox::AddItem(const std::string& Item) {
  SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(Item).c_str()));
}

int TComboBox::ItemCount() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

// An index out of range gives an empty string. For "abc" the reported length is 3, the buffer has
// 4 units to take the terminator, and the result is cut back to 3.
std::string TComboBox::Item(int Index) const {
  LRESULT length = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(Index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  length = SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(length == CB_ERR ? 0 : std::min(static_cast<size_t>(length), text.size() - 1));
  return Narrow(text);
}

std::vector<std::string> TComboBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0, n = ItemCount(); i < n; ++i) items.push_back(Item(i));
  return items;
}

void TComboBox::SelectAll() { SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); }

// OnChange follows a pick from the list or typing in the edit field. Other codes are reported as
// not handled.
bool TComboBox::CommandNotify(unsigned Code) {
  switch (Code) {
    case CBN_SELCHANGE: {
      // This style has no edit field to bring up to date: the selection is already the new one.
      if (FStyle == csDropDownList) {
        if (OnChange) OnChange(this);
        return true;
      }
      // The edit field shows the picked entry only after this notification.
      int index = static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
      if (index < 0) return true;
      std::string text = Item(index);
      // Picking the entry already shown is no change. Otherwise the text is set first, so that a
      // handler reading Text gets the picked entry.
      if (text != Text()) {
        SetText(text);
        if (OnChange) OnChange(this);
      }
      return true;
    }
    case CBN_EDITCHANGE:
      if (OnChange) OnChange(this);
      return true;
    default: return false;
  }
}

// Bevel

namespace {
// The horizontal line runs along the control's top edge.
uint32_t BevelStyle(TBevelShape Shape) { return Shape == bsTopLine ? SS_ETCHEDHORZ : SS_ETCHEDFRAME; }
}  // namespace

TBevel::TBevel(TComponent* Owner, TWinControl* Parent, std::string Name, TBevelShape Shape)
    : TStdControl(Owner, Parent, std::move(Name)) {
  FParentBackground = true;
  CreateControl("STATIC", "", BevelStyle(Shape), 0);
}

TLResult TBevel::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  // The system's etched static draws only its lines and leaves the rest
  // unpainted: the bevel shows the parent's background and draws the lines.
  if (Msg != WM_PAINT || !FParent) return TStdControl::WndProc(Msg, WParam, LParam);
  TPaintDC paint(Handle());
  RECT rect;
  GetClientRect(Handle(), &rect);
  FillRect(paint.Get(), &rect, FParent->ChildBackground(this, paint.Get()));
  // The shape is not kept in the object; the window's style, set from it at creation, tells the
  // line from the frame.
  const bool line = (GetWindowLongW(Handle(), GWL_STYLE) & SS_TYPEMASK) == SS_ETCHEDHORZ;
  DrawEdge(paint.Get(), &rect, EDGE_ETCHED, line ? BF_TOP : BF_RECT);
  return 0;
}
