#include "app/uMultiIns.h"

#include <windows.h>

#include "app/uFolders.h"
#include "config/uParams.h"
#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "kit/uDForm.h"
#include "platform/uEnvironment.h"
#include "platform/win32/uWideText_win32.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"
#include "toolkit/uHandles.h"

namespace {

UINT InstanceMessage = 0;
TKernelHandle InstanceMutex;
WNDPROC SavedWndProc = nullptr;

LRESULT CALLBACK InstanceWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != InstanceMessage || InstanceMessage == 0) return CallWindowProcW(SavedWndProc, Wnd, Msg, WParam, LParam);
  try {
    if (!Application->Minimized()) {
      // A window in its modal loop is the one to bring forward: showing the
      // hidden main window would open that window's loop a second time.
      TForm* form = ModalForm() ? ModalForm() : Application->MainForm();
      if (form) ShowAndActivate(form);
    }
    ATOM atom = static_cast<ATOM>(WParam);
    wchar_t name[MAX_PATH] = {};
    if (const UINT length = GlobalGetAtomNameW(atom, name, MAX_PATH); length > 0) {
      const std::string text = Narrow(std::wstring_view(name, length));
      MainLogAdd("Command line of another instance: " + text, mlDebug);
      ReadCommandLine(text);
      GlobalDeleteAtom(atom);
    } else {
      ErrorCodeMsg(GetLastError());
    }
  } catch (...) {
    Application->HandleException(Application);
  }
  return 0;
}

}  // namespace

std::string InstanceName(const std::string& ProgramPath) {
  std::string name = ExactCaseName(ProgramPath);
  std::erase(name, '\\');
  return name;
}

bool InitInstance() {
  // The module's own path, not the command line as typed: "Typekeeper",
  // ".\Typekeeper.exe" and the full path must all name one instance.
  const std::wstring name = Wide(InstanceName(ExecutablePath()));
  InstanceMessage = RegisterWindowMessageW(name.c_str());
  // Creating the mutex is the test: of two starts at the same moment only one
  // creates it.
  InstanceMutex.Reset(CreateMutexW(nullptr, FALSE, name.c_str()));
  if (InstanceMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    InstanceMutex.Reset();
    // Hand the whole command line to the running instance.
    ATOM atom = GlobalAddAtomW(GetCommandLineW());
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_IGNORECURRENTTASK | BSF_POSTMESSAGE, &recipients, InstanceMessage, atom, 0);
    return false;
  }
  if (!InstanceMutex) ErrorCodeMsg(GetLastError());
  // A command line handed over meanwhile waits in the queue until this
  // procedure is in place.
  SetLastError(0);
  SavedWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Application->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InstanceWndProc)));
  if (!SavedWndProc) ErrorCodeMsg(GetLastError());
  return true;
}

bool OtherInstanceRuns() {
  TKernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, Wide(InstanceName(ExecutablePath())).c_str()));
  return static_cast<bool>(mutex);
}

void FinishInstance() {
  if (SavedWndProc && Application && Application->Handle())
    SetWindowLongPtrW(Application->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SavedWndProc));
  SavedWndProc = nullptr;
  InstanceMutex.Reset();
}
