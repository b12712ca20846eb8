// Program entry of Typekeeper.exe.
#include <windows.h>

#include <exception>

#include "app/uCommon.h"
#include "app/uCommonMenu.h"
#include "app/uMain.h"
#include "app/uProgram.h"
#include "app/uScript.h"
#include "diag/uMsg.h"
#include "files/uWatch.h"
#include "platform/uEnvironment.h"
#include "toolkit/uApplication.h"
#include "windows/fMsgDlg.h"

namespace {

// Every callback edge of the toolkit ends here: the exception is logged and
// shown with the sender's class, and the program carries on.
void ReportException(TComponent* Sender, std::exception_ptr Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const std::exception& e) {
    ExceptionMsg(e, Sender);
  } catch (...) {
    ExceptionMsg(std::runtime_error("Unknown exception"), Sender);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  StartUnits();
  // Before anything could show: a scripted run, and the help, open no
  // window at all.
  if (IsScriptedRun(ProcessCommandLine()) || AsksForHelp(ProcessCommandLine())) {
    int code = 0;
    {
      TApplication app;
      app.Initialize();
      app.SetTitle("Typekeeper");
      code = RunScript();
    }
    Halt(code);
  }
  {
    TMessageWindowPresenter presenter;
    SetMessagePresenter(&presenter);
    TApplication app;
    app.Initialize();
    app.SetTitle("Typekeeper");
    app.OnException = ReportException;
    // Files edited outside the program are looked at whenever it becomes active.
    app.AddActivateListener([](bool Active) {
      if (Active) CheckWatchedFiles();
    });
    try {
      CommonCreate();
      // "Close Program" on a message of the start skips the main window.
      if (!app.Terminated()) {
        auto* main = new TfMain(&app);
        CommonAfterCreate(main, {main->File1, main->Options1, main->Help1});
        app.Run();
      }
    } catch (...) {
      // The last edge: what escapes the start or the loop is reported, and
      // the settings are still kept below.
      app.HandleException(nullptr);
    }
    CommonFree();
    SetMessagePresenter(nullptr);
  }
  Halt(0);
}
