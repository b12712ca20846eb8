#pragma once
// The application object: the program's hidden application window, its title,
// the main form, the message loop and its end, and the edge where exceptions
// of callbacks are reported.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/uComponent.h"
#include "toolkit/uWinTypes.h"

class TForm;
using TExceptionEvent = std::function<void(TComponent* Sender, std::exception_ptr Error)>;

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
  // Waits for one message and handles it.
  void HandleMessage();
  // Handles every message that is waiting, then returns.
  void ProcessMessages();
  void Minimize();
  bool Minimized() const;

  // Reports the exception being handled: through OnException when set, else in
  // a plain message box. Called by every callback edge.
  void HandleException(TComponent* Sender);
  TExceptionEvent OnException;
  // The program became active or inactive (WM_ACTIVATEAPP).
  std::function<void(bool Active)> OnActivate;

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

  HWND FHandle = nullptr;
  unsigned long FMainThreadId = 0;
  std::string FTitle;
  TForm* FMainForm = nullptr;
  TForm* FActiveForm = nullptr;
  bool FTerminated = false;
  bool FActive = false;
  std::vector<TForm*> FReleased;
};

extern TApplication* Application;
