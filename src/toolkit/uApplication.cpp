#include "toolkit/uApplication.h"

#include <windows.h>

#include <commctrl.h>  // after windows.h

#include <algorithm>
#include <stdexcept>

#include "platform/win32/uWideText_win32.h"
#include "toolkit/uForm.h"

TApplication* Application = nullptr;

namespace {

constexpr UINT WM_RELEASE_FORMS = WM_APP + 0x100;
constexpr UINT WM_SYNCHRONIZE = WM_APP + 0x101;
constexpr UINT_PTR ReleaseTimer = 1;

LRESULT CALLBACK ApplicationWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  if (app && (Msg == WM_RELEASE_FORMS || (Msg == WM_TIMER && WParam == ReleaseTimer))) {
    if (Msg == WM_TIMER) KillTimer(Wnd, ReleaseTimer);
    app->ReleaseForm(nullptr);
    return 0;
  }
  if (app && Msg == WM_SYNCHRONIZE) {
    try {
      (*reinterpret_cast<const std::function<void()>*>(LParam))();
    } catch (...) {
      app->HandleException(app);
    }
    return 1;
  }
  if (app && Msg == WM_ACTIVATEAPP) app->Activated(WParam != 0);
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

struct WindowList {
  DWORD ThreadId;
  HWND Except;
  std::vector<HWND> Windows;
};

BOOL CALLBACK CollectEnabledWindow(HWND Wnd, LPARAM Param) {
  auto* list = reinterpret_cast<WindowList*>(Param);
  if (Wnd != list->Except && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) list->Windows.push_back(Wnd);
  return TRUE;
}

// The form whose window Wnd is or lies in; null for other windows.
HWND DialogOf(HWND Wnd) {
  if (!Wnd) return nullptr;
  HWND root = GetAncestor(Wnd, GA_ROOT);
  return dynamic_cast<TForm*>(TWinControl::FromHandle(root)) ? root : nullptr;
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr, "Application") { Application = this; }

TApplication::~TApplication() {
  // Forms are owned by the application: free them before its window.
  while (!Components().empty()) delete Components().back();
  // Forms released after the loop ended never saw their release message.
  while (!FReleased.empty()) delete FReleased.back();
  if (FHandle) DestroyWindow(FHandle);
  if (Application == this) Application = nullptr;
}

bool TApplication::IsMainThread() const { return GetCurrentThreadId() == FMainThreadId; }

bool TApplication::RunOnMainThread(const std::function<void()>& Work) {
  // A message sent from another thread runs when the main thread next looks
  // at its queue, also inside modal loops; SendMessage waits for it. A window
  // that is gone answers 0 at once.
  return SendMessageW(FHandle, WM_SYNCHRONIZE, 0, reinterpret_cast<LPARAM>(&Work)) != 0;
}

void TApplication::Initialize() {
  FMainThreadId = GetCurrentThreadId();
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ApplicationWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = L"TkApplication";
  RegisterClassExW(&wc);
  // A hidden top-level window (not message-only): it must receive broadcasts.
  FHandle = CreateWindowExW(0, wc.lpszClassName, Wide(FTitle).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            wc.hInstance, nullptr);
  if (!FHandle) throw std::runtime_error("Cannot create the application window");
  SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TApplication::SetTitle(const std::string& Value) {
  FTitle = Value;
  if (FHandle) SetWindowTextW(FHandle, Wide(FTitle).c_str());
}

void TApplication::FormCreated(TForm* Form) {
  if (!FMainForm && Form->Owner() == this) FMainForm = Form;
}

void TApplication::FormDestroyed(TForm* Form) {
  if (FMainForm == Form) FMainForm = nullptr;
  if (FActiveForm == Form) FActiveForm = nullptr;
  std::erase(FReleased, Form);
}

void TApplication::Activated(bool Active) {
  // Every top-level window of the program hears of the change: report it once.
  if (Active == FActive) return;
  FActive = Active;
  // A listener may add or remove listeners: each one still listening is told.
  const auto listeners = FActivateListeners;
  for (const auto& [id, listener] : listeners) {
    if (std::ranges::none_of(FActivateListeners, [id](const auto& l) { return l.first == id; })) continue;
    try {
      listener(Active);
    } catch (...) {
      HandleException(this);
    }
  }
}

int TApplication::AddActivateListener(TActivateEvent Listener) {
  FActivateListeners.emplace_back(++FLastListenerId, std::move(Listener));
  return FLastListenerId;
}

void TApplication::RemoveActivateListener(int Id) {
  std::erase_if(FActivateListeners, [Id](const auto& l) { return l.first == Id; });
}

void TApplication::ReleaseForm(TForm* Form) {
  if (Form) {
    // Freed from the application window's queue, after the form's own messages returned.
    FReleased.push_back(Form);
    PostMessageW(FHandle, WM_RELEASE_FORMS, 0, 0);
    return;
  }
  // A form still inside its modal loop or one of its own messages is freed
  // on a later round, once that frame has returned.
  std::vector<TForm*> forms;
  forms.swap(FReleased);
  for (TForm* f : forms) {
    if (f->Modal() || f->InMessage())
      FReleased.push_back(f);
    else
      delete f;
  }
  if (!FReleased.empty()) SetTimer(FHandle, ReleaseTimer, 50, nullptr);
}

bool TApplication::Dispatch(void* Message) {
  MSG& msg = *static_cast<MSG*>(Message);
  if (msg.message == WM_QUIT) {
    FTerminated = true;
    return false;
  }
  FIdleDue = true;
  // The windows of a form go through the system's dialog manager, which
  // handles Tab, Enter, Esc and Alt + letter and dispatches the rest itself.
  if (HWND form = DialogOf(msg.hwnd); form && IsDialogMessageW(form, &msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

void TApplication::HandleMessage() {
  MSG msg;
  // Also runs messages other threads sent (Synchronize).
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    Dispatch(&msg);
    return;
  }
  if (FIdleDue) {
    FIdleDue = false;
    const uint32_t wait = Idle();
    FIdleWaitEnd = wait == IdleWaitForever ? UINT64_MAX : GetTickCount64() + wait;
    return;
  }
  // Nothing to do until the idle handler is due again or input arrives,
  // input that came before this call included.
  const uint64_t now = GetTickCount64();
  const DWORD wait = FIdleWaitEnd == UINT64_MAX ? INFINITE
                     : FIdleWaitEnd <= now      ? 0
                                           : static_cast<DWORD>(std::min<uint64_t>(FIdleWaitEnd - now, INFINITE - 1));
  MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  FIdleDue = true;
}

uint32_t TApplication::Idle() {
  if (!FIdleHandler) return IdleWaitForever;
  // A copy: the handler may replace or remove itself.
  const TIdleHandler handler = FIdleHandler;
  try {
    return handler();
  } catch (...) {
    HandleException(this);
    return IdleWaitForever;
  }
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!Dispatch(&msg)) break;
}

void TApplication::Run() {
  if (FMainForm && !FTerminated) FMainForm->Show();
  while (!FTerminated) HandleMessage();
  // The quit request has ended the loop. Left pending, it would also end at
  // once every dialog of the shutdown, such as a question before the
  // settings are saved.
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

void TApplication::Terminate() {
  if (!FTerminated) PostQuitMessage(0);
  FTerminated = true;
}

void TApplication::Minimize() {
  if (FMainForm) ShowWindow(FMainForm->Handle(), SW_MINIMIZE);
}

bool TApplication::Minimized() const { return FMainForm && IsIconic(FMainForm->Handle()); }

void TApplication::HandleException(TComponent* Sender) {
  std::exception_ptr error = std::current_exception();
  if (OnException) {
    try {
      OnException(Sender, error);
      return;
    } catch (...) {
      // The reporter itself failed: fall back to the plain box below.
    }
  }
  std::string text = "Unknown error";
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  MessageBoxW(FMainForm ? FMainForm->Handle() : nullptr, Wide(text).c_str(), Wide(FTitle).c_str(),
              MB_OK | MB_ICONERROR);
}

std::vector<HWND> TApplication::DisableOtherWindows(HWND Except) {
  WindowList list{GetCurrentThreadId(), Except, {}};
  EnumThreadWindows(list.ThreadId, CollectEnabledWindow, reinterpret_cast<LPARAM>(&list));
  for (HWND w : list.Windows) EnableWindow(w, FALSE);
  return list.Windows;
}

void TApplication::EnableWindows(const std::vector<HWND>& Windows) {
  for (HWND w : Windows)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}
