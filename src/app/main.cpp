// Program entry of Typekeeper.exe.
#include <windows.h>

#include "app/uMain.h"
#include "app/uProgram.h"
#include "shell/uCommon.h"
#include "toolkit/uApplication.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  StartUnits();
  {
    TApplication app;
    app.Initialize();
    app.SetTitle("Typekeeper");
    CommonCreate();
    auto* main = new TfMain(&app);
    CommonAfterCreate(main);
    app.Run();
    CommonFree();
  }
  Halt(0);
}
