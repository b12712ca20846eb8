/*
 * Ties window handles to TWinControl objects and routes their messages. CreateHandle passes the
 * object to the new window; ClassProc stores it for our own classes, and a system control is
 * subclassed instead. Both paths meet in Dispatch, which calls WndProcEntry: a child's
 * notification is reflected to the child first, then the input events run, then the virtual
 * WndProc. On WM_NCDESTROY the link is cut and HandleDestroyed is called. An object must outlive
 * the messages it is handling, which FNesting counts.
 */
#include "toolkit/uControl.h"

#include <windows.h>

#include <commctrl.h>  // after windows.h

#include <stdexcept>
#include <vector>

#include "platform/win32/uWideText_win32.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"

namespace {

// Our own classes keep the object in GWLP_USERDATA; subclassed system controls
// keep it as the subclass's reference data.
constexpr UINT_PTR SubclassId = 0x544B;  // 'TK'
// Child identifiers start above those the dialog manager sends (IDOK, IDCANCEL ...).
constexpr unsigned FirstChildId = 100;

// The child window a notification to Parent comes from, else null.
HWND NotifyingChild(HWND Parent, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Where the child's handle sits depends on the message, so each kind is unpacked by its own
  // rule. Null means the message is the parent's own business.
  HWND child = nullptr;
  switch (Msg) {
    case WM_COMMAND:
      // Only a control's own notification, which carries its identifier:
      // IDOK and IDCANCEL of the dialog manager are the parent's.
      child = reinterpret_cast<HWND>(LParam);
      if (child && GetDlgCtrlID(child) != LOWORD(WParam)) child = nullptr;
      break;
    case WM_NOTIFY:
      if (LParam) child = reinterpret_cast<NMHDR*>(LParam)->hwndFrom;
      break;
    case WM_DRAWITEM:
      // Identifier 0: an item of an owner-drawn menu.
      if (WParam && reinterpret_cast<DRAWITEMSTRUCT*>(LParam)->CtlType != ODT_MENU)
        child = reinterpret_cast<DRAWITEMSTRUCT*>(LParam)->hwndItem;
      break;
    case WM_MEASUREITEM:
      // MEASUREITEMSTRUCT has no window handle, so the child is found by its identifier.
      if (WParam && reinterpret_cast<MEASUREITEMSTRUCT*>(LParam)->CtlType != ODT_MENU)
        child = GetDlgItem(Parent, static_cast<int>(WParam));
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // From a track bar or scroll bar control; none from the window's own bars.
      child = reinterpret_cast<HWND>(LParam);
      break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: child = reinterpret_cast<HWND>(LParam); break;
    default: break;
  }
  // Some messages name the window itself, as WM_CTLCOLORDLG does for a dialog; these are not
  // reflected.
  return child == Parent ? nullptr : child;
}

// Counts the messages a window object is inside of, also when they are reflected to it.
struct TNestingGuard {
  explicit TNestingGuard(int& Count) : N(Count) { ++N; }
  ~TNestingGuard() { --N; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
  // Refers to a counter inside the control, so the control must still exist when the guard ends.
  int& N;
};

}  // namespace

// The window procedures and the helpers that reach into TWinControl's private fields, as its
// friend. An object is linked to its window in one of two places, user data or subclass reference
// data, and FSubclassed tells which.
struct TWindowProcs {
  static LRESULT CALLBACK ClassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    // The link is made at WM_NCCREATE, so handlers of later creation messages can already use
    // Handle(), before CreateWindowExW returns. Messages that arrive earlier have no object and
    // get the default handling.
    if (!control && Msg == WM_NCCREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(LParam);
      control = static_cast<TWinControl*>(cs->lpCreateParams);
      if (control) {
        control->FHandle = Wnd;
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
      }
    }
    if (!control) return DefWindowProcW(Wnd, Msg, WParam, LParam);
    return Dispatch(control, Wnd, Msg, WParam, LParam);
  }

  static LRESULT CALLBACK SubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Ref) {
    return Dispatch(reinterpret_cast<TWinControl*>(Ref), Wnd, Msg, WParam, LParam);
  }

  static LRESULT Dispatch(TWinControl* Control, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Stays 0 as the answer when the handler throws.
    LRESULT result = 0;
    try {
      result = Control->WndProcEntry(Msg, WParam, LParam);
    } catch (...) {
      // No exception leaves a window procedure: report it and carry on.
      Application->HandleException(Control);
    }
    // Done after the handler, which can therefore still use the handle during WM_NCDESTROY.
    // Control is not touched after this call.
    if (Msg == WM_NCDESTROY) Control->NotifyDestroyed();
    return result;
  }

  // Gives a parent's children 100, 101 and so on. After 0xFFFF it starts again at 100, because
  // WM_COMMAND carries an identifier in 16 bits. A parent that is no toolkit window yields 0.
  static unsigned NextChildId(HWND Parent) {
    TWinControl* parent = TWinControl::FromHandle(Parent);
    if (!parent) return 0;
    unsigned id = parent->FNextChildId;
    parent->FNextChildId = id >= 0xFFFF ? FirstChildId : id + 1;
    return id;
  }

  // Cuts the link between window and object on both sides. FHandle must still be set, as it is
  // needed to undo the hook before it is cleared.
  static void Forget(TWinControl* Control) {
    if (Control->FSubclassed)
      RemoveWindowSubclass(Control->FHandle, SubclassProc, SubclassId);
    else
      SetWindowLongPtrW(Control->FHandle, GWLP_USERDATA, 0);
    Control->FHandle = nullptr;
    Control->FSubclassed = false;
  }
};

// May be called again for the same class: one already registered is left as it is. BackgroundBrush
// is a system colour index, stored plus one as Windows expects (15 becomes 16); a negative value
// means no background brush. Throws when registration fails.
const char* RegisterToolkitClass(const char* ClassName, unsigned ClassStyle, int BackgroundBrush) {
  const std::wstring name = Wide(ClassName);
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &wc)) return ClassName;
  wc.cbSize = sizeof wc;
  wc.style = ClassStyle;
  wc.lpfnWndProc = TWindowProcs::ClassProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground =
      BackgroundBrush < 0 ? nullptr : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(BackgroundBrush + 1));
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) throw std::runtime_error(std::string("Cannot register window class ") + ClassName);
  return ClassName;
}

TWinControl::TWinControl(TComponent* Owner, std::string Name)
    : TComponent(Owner, std::move(Name)), FNextChildId(FirstChildId) {}

TWinControl::~TWinControl() {
  if (FHandle) {
    HWND wnd = FHandle;
    // Unhooked first: the messages DestroyWindow sends must not reach an
    // object whose derived parts are already gone.
    TWindowProcs::Forget(this);
    DestroyWindow(wnd);
  }
}

void TWinControl::CreateHandle(const char* ClassName, const std::string& Caption, uint32_t Style, uint32_t ExStyle,
                               int X, int Y, int Width, int Height, HWND ParentWnd, HMENU Menu) {
  // Every child gets an identifier: GetDlgItem and the reflection of its notifications need one.
  if ((Style & WS_CHILD) && !Menu)
    Menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(TWindowProcs::NextChildId(ParentWnd)));
  HWND wnd = CreateWindowExW(ExStyle, Wide(ClassName).c_str(), Wide(Caption).c_str(), Style, X, Y, Width, Height,
                             ParentWnd, Menu, GetModuleHandleW(nullptr), this);
  if (!wnd) throw std::runtime_error(std::string("Cannot create window of class ") + ClassName);
  // ClassProc has set FHandle by now for a class of ours. If it is still null, the window belongs
  // to a system class, and the messages of its creation have not passed through WndProc.
  if (!FHandle) {
    // A system control: it did not go through our class procedure.
    FHandle = wnd;
    FSubclassed = true;
    SetWindowSubclass(wnd, TWindowProcs::SubclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
  }
}

// A negative key state means the key is down. GetKeyState follows the messages already taken from
// the queue, so the result fits the event being handled.
unsigned KeyboardShift() {
  unsigned shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

// The order matters: a reflected message that the child handles never reaches this window's events
// or WndProc, and a key used by an event handler never reaches WndProc.
TLResult TWinControl::WndProcEntry(unsigned Msg, TWParam WParam, TLParam LParam) {
  TNestingGuard nesting(FNesting);
  TLResult result = 0;
  if (Reflect(Msg, WParam, LParam, result)) return result;
  if (InputEvent(Msg, WParam, LParam)) return 0;
  return WndProc(Msg, WParam, LParam);
}

bool TWinControl::InputEvent(unsigned Msg, TWParam WParam, TLParam LParam) {
  switch (Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN;
      const TKeyEvent& event = down ? OnKeyDown : OnKeyUp;
      if (!event) return false;
      // The handler gets a copy of the key. Setting it to 0 stops the message; any other change
      // has no effect, since WParam is passed on as it came.
      unsigned key = static_cast<unsigned>(WParam);
      event(this, key, KeyboardShift());
      return key == 0;
    }
    case WM_MOUSEMOVE:
      if (OnMouseMove) {
        unsigned shift = KeyboardShift();
        if (WParam & MK_LBUTTON) shift |= ssLeft;
        if (WParam & MK_RBUTTON) shift |= ssRight;
        if (WParam & MK_MBUTTON) shift |= ssMiddle;
        // Signed, because a window that has captured the mouse gets positions outside its client
        // area: 0xFFFB means -5.
        OnMouseMove(this, shift, static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam)));
      }
      return false;
    default: return false;
  }
}

bool TWinControl::Reflect(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) {
  // One lookup through the child's own reference data: no list is searched.
  HWND from = NotifyingChild(FHandle, Msg, WParam, LParam);
  TWinControl* child = from ? FromHandle(from) : nullptr;
  if (!child) return false;
  // The child counts as busy too, so its InMessage is true while its own event handler runs,
  // although the message was sent to the parent.
  TNestingGuard nesting(child->FNesting);
  return child->ReflectedMessage(Msg, WParam, LParam, Result);
}

// The high word of WParam is the notification code. When CommandNotify returns false, the parent
// goes on to handle the message itself.
bool TWinControl::ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) {
  if (Msg != WM_COMMAND) return false;
  Result = 0;
  return CommandNotify(HIWORD(WParam));
}

// A system brush: whoever receives it must not delete it.
HBRUSH TWinControl::ChildBackground(TWinControl* Child, HDC DC) { return GetSysColorBrush(COLOR_BTNFACE); }

TLResult TWinControl::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  return DefaultHandler(Msg, WParam, LParam);
}

// For a subclassed control this leads on to the system's own procedure, without which it would
// neither draw nor react.
TLResult TWinControl::DefaultHandler(unsigned Msg, TWParam WParam, TLParam LParam) {
  if (FSubclassed) return DefSubclassProc(FHandle, Msg, WParam, LParam);
  return DefWindowProcW(FHandle, Msg, WParam, LParam);
}

void TWinControl::NotifyDestroyed() {
  if (FHandle) TWindowProcs::Forget(this);
  HandleDestroyed();
}

void TWinControl::HandleDestroyed() {}

// Looks in both places where the object may be stored. User data is trusted only if the window's
// class uses our procedure, since other windows may keep anything there.
TWinControl* TWinControl::FromHandle(HWND Wnd) {
  if (!Wnd) return nullptr;
  DWORD_PTR ref = 0;
  if (GetWindowSubclass(Wnd, TWindowProcs::SubclassProc, SubclassId, &ref)) return reinterpret_cast<TWinControl*>(ref);
  if (reinterpret_cast<WNDPROC>(GetClassLongPtrW(Wnd, GCLP_WNDPROC)) == TWindowProcs::ClassProc)
    return reinterpret_cast<TWinControl*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  return nullptr;
}

void TWinControl::SetBounds(int Left, int Top, int Width, int Height) {
  if (FHandle) MoveWindow(FHandle, Left, Top, Width, Height, TRUE);
}

void TWinControl::SetDesignBounds(int Left, int Top, int Width, int Height) {
  SetBounds(ScaleToScreen(Left), ScaleToScreen(Top), ScaleToScreen(Width), ScaleToScreen(Height));
}

TRect TWinControl::BoundsRect() const {
  RECT r{};
  if (FHandle) {
    GetWindowRect(FHandle, &r);
    HWND parent = GetParent(FHandle);
    // GetParent returns the owner for a popup window, so the style decides: a child's bounds are
    // in its parent's client coordinates, any other window's in screen coordinates.
    if (parent && (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD))
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  return {r.left, r.top, r.right, r.bottom};
}

TRect TWinControl::ClientRect() const {
  RECT r{};
  if (FHandle) GetClientRect(FHandle, &r);
  return {r.left, r.top, r.right, r.bottom};
}

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, FALSE);
}

// Also false while a parent window is hidden, even if this one was shown.
bool TWinControl::Visible() const { return FHandle && IsWindowVisible(FHandle); }

void TWinControl::SetVisible(bool Value) {
  if (FHandle) ShowWindow(FHandle, Value ? SW_SHOW : SW_HIDE);
}

void TWinControl::SetFocus() {
  if (FHandle) ::SetFocus(FHandle);
}

std::string TWinControl::Text() const {
  if (!FHandle) return {};
  // Room for one more than the length: a text that filled the buffer may have
  // grown in between, and is read again into a larger one.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(FHandle)) + 2, L'\0');
  // With a length of 5 the buffer holds 7: 5 copied characters pass the test, as 6 is less than 7.
  // Had the text grown to 6 or more, 6 would be copied, the test would fail and the buffer would
  // double to 14.
  for (;;) {
    const int copied = GetWindowTextW(FHandle, text.data(), static_cast<int>(text.size()));
    if (copied < 0 || static_cast<size_t>(copied) + 1 < text.size()) {
      text.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
      return Narrow(text);
    }
    text.resize(text.size() * 2);
  }
}

void TWinControl::SetText(const std::string& Value) {
  if (FHandle) SetWindowTextW(FHandle, Wide(Value).c_str());
}

// Joins UTF-16 pairs: 0xD83D returns an empty string and waits, then 0xDE00 completes the one
// character. Any other unit also clears the waiting half, so it cannot attach itself to a later
// character. Keep one object per input stream, as the half is remembered between calls.
std::string TCharInput::Add(TWParam Unit) {
  const auto unit = static_cast<wchar_t>(Unit);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    FHigh = unit;
    return {};
  }
  std::wstring character;
  if (unit >= 0xDC00 && unit <= 0xDFFF && FHigh) character += static_cast<wchar_t>(FHigh);
  FHigh = 0;
  character += unit;
  return Narrow(character);
}
