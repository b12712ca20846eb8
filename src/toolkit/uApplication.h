#pragma once
// The application object: the program's hidden application window, its title,
// the main form, the message loop and its end, and the edge where exceptions
// of callbacks are reported.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/uComponent.h"
#include "toolkit/uWinTypes.h"

class TForm;
using TExceptionEvent = std::function<void(TComponent* Sender, std::exception_ptr Error)>;
// Called by the message loop whenever its queue is empty; answers how many
// milliseconds the loop may wait for a message before calling it again.
using TIdleHandler = std::function<uint32_t()>;
// The idle handler's answer when nothing is due: wait for the next message.
constexpr uint32_t IdleWaitForever = 0xFFFFFFFF;
// The program became active (true) or inactive.
using TActivateEvent = std::function<void(bool Active)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Creates the application window and prepares the common controls.
  void Initialize();
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  // The hidden top-level application window (receives broadcasts).
  HWND Handle() const { return FHandle; }

  TForm* MainForm() const { return FMainForm; }
  TForm* ActiveForm() const { return FActiveForm; }

  // Shows the main form and runs the message loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // One step of the message loop: handles a waiting message; with none
  // waiting, calls the idle handler, or waits for the next message or for
  // the time the idle handler asked, whichever comes first. It returns after
  // each step, so a loop around it sees what a message or the idle handler
  // changed (a timer may end a modal loop).
  void HandleMessage();
  // Handles every message that is waiting, then returns (no idle processing).
  void ProcessMessages();
  void SetIdleHandler(TIdleHandler Handler) { FIdleHandler = std::move(Handler); }
  const TIdleHandler& IdleHandler() const { return FIdleHandler; }
  void Minimize();
  bool Minimized() const;

  // Reports the exception being handled: through OnException when set, else in
  // a plain message box. Called by every callback edge.
  void HandleException(TComponent* Sender);
  TExceptionEvent OnException;
  // Listeners of the program's activation (WM_ACTIVATEAPP), told once per
  // change in the order they were added. The number removes the listener.
  int AddActivateListener(TActivateEvent Listener);
  void RemoveActivateListener(int Id);
  bool Active() const { return FActive; }

  bool IsMainThread() const;
  // Runs Work on the main thread (through the application window) and waits
  // for it; an exception of Work is reported there. False when the window is
  // gone and Work did not run.
  bool RunOnMainThread(const std::function<void()>& Work);

  // Toolkit internals used by forms.
  void FormCreated(TForm* Form);
  void FormDestroyed(TForm* Form);
  void SetActiveForm(TForm* Form) { FActiveForm = Form; }
  void Activated(bool Active);
  void ReleaseForm(TForm* Form);
  std::vector<HWND> DisableOtherWindows(HWND Except);
  void EnableWindows(const std::vector<HWND>& Windows);

 private:
  bool Dispatch(void* Msg);
  // Runs the idle handler; its exception is reported and counts as nothing due.
  uint32_t Idle();

  HWND FHandle = nullptr;
  unsigned long FMainThreadId = 0;
  std::string FTitle;
  TForm* FMainForm = nullptr;
  TForm* FActiveForm = nullptr;
  bool FTerminated = false;
  bool FActive = false;
  std::vector<TForm*> FReleased;
  TIdleHandler FIdleHandler;
  // The idle handler is called once the queue is empty after a message or a
  // wait; then the loop waits until FIdleWaitEnd (GetTickCount64 milliseconds).
  bool FIdleDue = true;
  uint64_t FIdleWaitEnd = 0;
  std::vector<std::pair<int, TActivateEvent>> FActivateListeners;
  int FLastListenerId = 0;
};

extern TApplication* Application;
