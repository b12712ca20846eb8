#include "app/uMultiIns.h"

#include <windows.h>

#include "app/uFolders.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "files/uLog.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"

namespace {

UINT InstanceMessage = 0;
HANDLE InstanceMutex = nullptr;
WNDPROC SavedWndProc = nullptr;
void (*CommandLineHandler)(const std::string&) = nullptr;

LRESULT CALLBACK InstanceWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != InstanceMessage || InstanceMessage == 0) return CallWindowProcA(SavedWndProc, Wnd, Msg, WParam, LParam);
  try {
    if (!Application->Minimized() && Application->MainForm()) Application->MainForm()->Show();
    ATOM atom = static_cast<ATOM>(WParam);
    char text[MAX_PATH] = {};
    if (GlobalGetAtomNameA(atom, text, MAX_PATH) > 0) {
      MainLogAdd(std::string("Command line of another instance: ") + text, mlDebug);
      if (CommandLineHandler) CommandLineHandler(text);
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
  std::string name = ProgramPath;
  std::erase(name, '\\');
  return name;
}

void SetInstanceCommandLineHandler(void (*Handler)(const std::string&)) { CommandLineHandler = Handler; }

bool InitInstance() {
  std::string name = InstanceName(ExactCaseName(ExeFileName));
  InstanceMessage = RegisterWindowMessageA(name.c_str());
  HANDLE other = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
  if (other) {
    CloseHandle(other);
    // Hand the whole command line to the running instance.
    ATOM atom = GlobalAddAtomA(GetCommandLineA());
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageA(BSF_IGNORECURRENTTASK | BSF_POSTMESSAGE, &recipients, InstanceMessage, atom, 0);
    return false;
  }
  SetLastError(0);
  SavedWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(Application->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InstanceWndProc)));
  if (!SavedWndProc) ErrorCodeMsg(GetLastError());
  InstanceMutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (!InstanceMutex) ErrorCodeMsg(GetLastError());
  return true;
}

void FinishInstance() {
  if (SavedWndProc && Application && Application->Handle())
    SetWindowLongPtrA(Application->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SavedWndProc));
  SavedWndProc = nullptr;
  if (InstanceMutex) CloseHandle(InstanceMutex);
  InstanceMutex = nullptr;
}
