#include "toolkit/uStdCtrls.h"

#include <windows.h>
#include <commctrl.h>

#include <cctype>

#include "toolkit/uForm.h"

namespace {

constexpr UINT_PTR ComboEditHookId = 0x544C;

HWND FormOf(HWND Wnd) { return GetAncestor(Wnd, GA_ROOT); }

struct TButtonSearch {
  bool Default;
  TButton* Found = nullptr;
};

BOOL CALLBACK ButtonSearchProc(HWND Wnd, LPARAM Param) {
  auto* s = reinterpret_cast<TButtonSearch*>(Param);
  auto* button = dynamic_cast<TButton*>(TWinControl::FromHandle(Wnd));
  if (button && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd) && (s->Default ? button->Default() : button->Cancel)) {
    s->Found = button;
    return FALSE;
  }
  return TRUE;
}

// The wrapper of a button of the form with Default (or Cancel) set.
TButton* FindButton(HWND Form, bool Default) {
  TButtonSearch search{Default};
  EnumChildWindows(Form, ButtonSearchProc, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The letter after a single "&" in Text, 0 without one.
char AcceleratorOf(const std::string& Text) {
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') continue;
    if (Text[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(Text[i + 1])));
    ++i;
  }
  return 0;
}

struct TAcceleratorSearch {
  char Key;
  HWND Found = nullptr;
};

BOOL CALLBACK AcceleratorSearchProc(HWND Wnd, LPARAM Param) {
  auto* s = reinterpret_cast<TAcceleratorSearch*>(Param);
  if (!IsWindowVisible(Wnd) || !IsWindowEnabled(Wnd) || !TWinControl::FromHandle(Wnd)) return TRUE;
  char text[256];
  GetWindowTextA(Wnd, text, sizeof text);
  if (AcceleratorOf(text) != s->Key) return TRUE;
  s->Found = Wnd;
  return FALSE;
}

}  // namespace

// Keys typed into the edit field inside a combo box go to the combo's wrapper.
struct TComboEditHook {
  static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Ref) {
    auto* combo = reinterpret_cast<TComboBox*>(Ref);
    switch (Msg) {
      case WM_KEYDOWN:
        if (combo->DialogKey(Wnd, static_cast<unsigned>(WParam))) return 0;
        break;
      case WM_CHAR:
        // The edit beeps at these when nobody took their key down.
        if (WParam == VK_TAB || WParam == VK_RETURN || WParam == VK_ESCAPE) return 0;
        break;
      case WM_SYSCHAR:
        if (combo->DialogChar(static_cast<char>(WParam))) return 0;
        break;
      case WM_NCDESTROY:
        RemoveWindowSubclass(Wnd, Proc, ComboEditHookId);
        break;
      default:
        break;
    }
    return DefSubclassProc(Wnd, Msg, WParam, LParam);
  }
};

TStdControl::TStdControl(TComponent* Owner, TWinControl* Parent, std::string Name) : TWinControl(Owner, std::move(Name)) {
  FParent = Parent;
}

TStdControl::~TStdControl() = default;

void TStdControl::CreateControl(const char* ClassName, const std::string& Caption, uint32_t Style, uint32_t ExStyle) {
  CreateHandle(ClassName, Caption, WS_CHILD | WS_VISIBLE | Style, ExStyle, 0, 0, 0, 0,
               FParent ? FParent->Handle() : nullptr, nullptr);
}

void TStdControl::SetDesignBounds(int Left, int Top, int Width, int Height) {
  SetBounds(ScaleToScreen(Left), ScaleToScreen(Top), ScaleToScreen(Width), ScaleToScreen(Height));
}

bool TStdControl::Enabled() const { return Handle() && IsWindowEnabled(Handle()); }
void TStdControl::SetEnabled(bool Value) {
  if (Handle()) EnableWindow(Handle(), Value);
}

void TStdControl::SetFont(HFONT Font) {
  if (Handle()) SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
}

bool TStdControl::DialogKey(HWND Wnd, unsigned Key) {
  HWND form = FormOf(Handle());
  switch (Key) {
    case VK_TAB: {
      // The combo's list, when open, closes first.
      HWND next = GetNextDlgTabItem(form, Handle(), GetKeyState(VK_SHIFT) < 0);
      if (next && next != Handle()) ::SetFocus(next);
      return true;
    }
    case VK_RETURN:
      if (TButton* b = FindButton(form, true)) {
        b->Click();
        return true;
      }
      return false;
    case VK_ESCAPE:
      if (TButton* b = FindButton(form, false)) {
        b->Click();
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TStdControl::DialogChar(char Key) {
  const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
  TAcceleratorSearch search{key};
  EnumChildWindows(FormOf(Handle()), AcceleratorSearchProc, reinterpret_cast<LPARAM>(&search));
  if (!search.Found) return false;
  TWinControl* target = TWinControl::FromHandle(search.Found);
  if (auto* label = dynamic_cast<TLabel*>(target)) {
    // A label hands its accelerator to the control after it.
    if (HWND next = GetNextDlgTabItem(FormOf(Handle()), label->Handle(), FALSE)) ::SetFocus(next);
  } else if (auto* button = dynamic_cast<TButton*>(target)) {
    button->Click();
  } else if (auto* box = dynamic_cast<TCheckBox*>(target)) {
    box->SetFocus();
    box->SetChecked(!box->Checked());
    if (box->OnClick) box->OnClick(box);
  }
  return true;
}

TLResult TStdControl::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  switch (Msg) {
    case WM_KEYDOWN:
      if (DialogKey(Handle(), static_cast<unsigned>(WParam))) return 0;
      break;
    case WM_CHAR:
      if (WParam == VK_TAB || WParam == VK_RETURN || WParam == VK_ESCAPE) return 0;
      break;
    case WM_SYSCHAR:
      if (DialogChar(static_cast<char>(WParam))) return 0;
      break;
    default:
      break;
  }
  return TWinControl::WndProc(Msg, WParam, LParam);
}

// Button

TButton::TButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption)
    : TStdControl(Owner, Parent, std::move(Name)) {
  CreateControl("BUTTON", Caption, WS_TABSTOP | BS_PUSHBUTTON, 0);
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  SendMessageA(Handle(), BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

bool TButton::CommandNotify(unsigned Code) {
  if (Code != BN_CLICKED) return false;
  Click();
  return true;
}

// Check box

TCheckBox::TCheckBox(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption)
    : TStdControl(Owner, Parent, std::move(Name)) {
  CreateControl("BUTTON", Caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0);
}

bool TCheckBox::Checked() const { return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool Value) {
  SendMessageA(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::CommandNotify(unsigned Code) {
  if (Code != BN_CLICKED) return false;
  if (OnClick) OnClick(this);
  return true;
}

// Label

TLabel::TLabel(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption)
    : TStdControl(Owner, Parent, std::move(Name)) {
  CreateControl("STATIC", Caption, SS_LEFT, 0);
}

// Edit

TEdit::TEdit(TComponent* Owner, TWinControl* Parent, std::string Name) : TStdControl(Owner, Parent, std::move(Name)) {
  CreateControl("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
}

void TEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

bool TEdit::CommandNotify(unsigned Code) {
  if (Code != EN_CHANGE) return false;
  if (OnChange) OnChange(this);
  return true;
}

// Combo box

TComboBox::TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TStdControl(Owner, Parent, std::move(Name)) {
  CreateControl("COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(Handle(), &info)) FEdit = info.hwndItem;
  if (FEdit) SetWindowSubclass(FEdit, TComboEditHook::Proc, ComboEditHookId, reinterpret_cast<DWORD_PTR>(this));
}

TComboBox::~TComboBox() {
  if (FEdit && IsWindow(FEdit)) RemoveWindowSubclass(FEdit, TComboEditHook::Proc, ComboEditHookId);
}

void TComboBox::ClearItems() { SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }

void TComboBox::AddItem(const std::string& Item) {
  SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Item.c_str()));
}

int TComboBox::ItemCount() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

std::string TComboBox::Item(int Index) const {
  LRESULT length = SendMessageA(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(Index), 0);
  if (length == CB_ERR) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  length = SendMessageA(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(length == CB_ERR ? 0 : static_cast<size_t>(length));
  return text;
}

std::vector<std::string> TComboBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0, n = ItemCount(); i < n; ++i) items.push_back(Item(i));
  return items;
}

void TComboBox::SelectAll() { SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); }

bool TComboBox::CommandNotify(unsigned Code) {
  switch (Code) {
    case CBN_SELCHANGE: {
      // The edit field shows the picked entry only after this notification.
      int index = static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
      if (index < 0) return true;
      std::string text = Item(index);
      if (text != Text()) {
        SetText(text);
        if (OnChange) OnChange(this);
      }
      return true;
    }
    case CBN_EDITCHANGE:
      if (OnChange) OnChange(this);
      return true;
    default:
      return false;
  }
}
