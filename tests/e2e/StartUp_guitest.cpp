// The start of Typekeeper as users meet it: a new user is asked for the
// global options before anything else happens, a returning user whose update
// server never answers still gets the grid at once and can close the program
// at once, and the command line's help and unknown parameters.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>

#include "support/DesktopInput_win.h"
#include "support/LoopbackHttpServer_win.h"
#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"

namespace {

std::string Exe() { return DistDir() + "Typekeeper.exe"; }

// Closes the file-extension window, then the main window; the exit code.
int CloseProgram(TProgramRun& Run, HWND Types, int TimeoutMs = 20000) {
  PostMessageA(Types, WM_CLOSE, 0, 0);
  HWND main = Run.WaitForWindow("Typekeeper");
  EXPECT_NE(main, nullptr);
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  return Run.WaitForExit(TimeoutMs);
}

TEST(EndToEnd, TheStartAsksANewUserFirstAndNeverWaitsForTheUpdateServer) {
  {
    // A new user without network: the Global Options are the first window,
    // and no message about the network comes after them.
    ScratchDir dir;
    TProgramRun run;
    ASSERT_TRUE(run.Start(Exe(), "", NewUserProfileIn(dir.Path())));
    ASSERT_TRUE(PassNewUserStart(run));
    HWND types = run.WaitForWindowStartingWith("Typekeeper ", 10000);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(run.WaitForWindow("Warning", 0), nullptr);
    EXPECT_EQ(CloseProgram(run, types), 0);
  }

  // A returning user whose update server accepts the connection and then
  // says nothing: the automatic check is due.
  LoopbackHttpServer server;
  server.Serve("/version.txt", LoopbackHttpServer::Response::Silence());
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  std::ofstream(UserDataOf(profile) + "Typekeeper.ini", std::ios::binary)
      << "[Options]\r\nUpdateAddress=" << server.Address()
      << "\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\nAutomaticallyCheckForUpdate=1\r\n";
  TProgramRun run;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(run.Start(Exe(), "-Log=Debug", profile));
  HWND types = run.WaitForWindowStartingWith("Typekeeper ", 10000);
  ASSERT_NE(types, nullptr);
  // The grid came while the server still held the check (it never answers).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_TRUE(WaitFor([&] { return !server.Requests().empty(); }, 5000));
  EXPECT_NE(server.Requests()[0].find("GET /version.txt "), std::string::npos) << server.Requests()[0];
  EXPECT_EQ(run.WaitForWindow("Warning", 0), nullptr);
  // Closing does not wait for the server either.
  EXPECT_EQ(CloseProgram(run, types, 10000), 0);
  // Only the log tells of the check that did not end.
  const std::string log = ScratchDir::Read(UserDataOf(profile) + "Log\\Typekeeper.log");
  EXPECT_NE(log.find("Update check"), std::string::npos) << log;
}

// "-Minimized" is what the autostart entry starts the program with: at
// every logon it must wait in the task bar, also when the user left the
// file-extension window maximised.
TEST(EndToEnd, AMinimizedStartWaitsInTheTaskBar) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  std::ofstream(UserDataOf(profile) + "Typekeeper.ini", std::ios::binary | std::ios::app)
      << "[fTypekeeper]\r\nWindowState=wsMaximized\r\n";
  TProgramRun run;
  ASSERT_TRUE(run.Start(Exe(), "-Minimized", profile));
  HWND types = run.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);
  Sleep(1500);  // nothing restores it afterwards either
  EXPECT_TRUE(IsIconic(types));
  EXPECT_FALSE(IsZoomed(types));
  EXPECT_EQ(run.WaitForWindow("Typekeeper", 0), nullptr);  // the main window waits behind it
  EXPECT_EQ(CloseProgram(run, types), 0);
}

TEST(EndToEnd, TheHelpIsPrintedWithoutAWindowAndAnUnknownParameterIsNamed) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  {
    TProgramRun run;
    run.CaptureOutput();
    ASSERT_TRUE(run.Start(Exe(), "-Help", profile));
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_FALSE(run.WindowSeen());
    // Every parameter, its description in one column after the longest name.
    const std::string& out = run.Output();
    for (const char* line :
         {"Parameter   Description\n", "Log         Logging level: Log[", "Unregister  Unregisters the definitions",
          "Help        Displays this help", "Minimized   Minimizes application\n", "Exit        Exits program\n"})
      EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    EXPECT_EQ(out.find("\n."), std::string::npos) << out;
  }
  // A window run names a parameter it does not know, and goes on.
  TProgramRun run;
  ASSERT_TRUE(run.Start(Exe(), "-Colour=red", profile));
  HWND warning = run.WaitForWindow("Warning");
  ASSERT_NE(warning, nullptr);
  EXPECT_NE(MessageWindowText(warning).find("Illegal 'Colour=red' command line parameter."), std::string::npos)
      << MessageWindowText(warning);
  PostMessageA(warning, WM_CLOSE, 0, 0);
  HWND types = run.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(CloseProgram(run, types), 0);
}

}  // namespace
