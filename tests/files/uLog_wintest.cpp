/*
 * Holds log files open through the Windows API and checks that a log refused its own name moves on
 * to a numbered one, leaving the locked file as it was.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "files/uLog.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

TEST(TLogWin, LockedLogFallsBackToNumberedNames) {
  ScratchDir dir;
  std::string name = dir.Write("app.log", "");
  dir.Write("app1.log", "");
  // Held open without sharing, as another running copy of a program would.
  HANDLE first = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE second = CreateFileA(dir.File("app1.log").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  ScriptedPresenter presenter;  // Ignore each question
  {
    TLog log(name, true, mlInformation);
    EXPECT_TRUE(log.Opened());
    // The digits accumulate: app.log and app1.log are refused with one question each, and
    // app12.log opens.
    EXPECT_EQ(log.FileName(), dir.File("app12.log"));
  }
  // Released before the files are read back, since a share mode of 0 would refuse that too.
  CloseHandle(first);
  CloseHandle(second);
  ASSERT_EQ(presenter.Shown.size(), 2u);
  // 32 is the Windows code for a sharing violation.
  EXPECT_EQ(presenter.Shown[0].rfind("Error Code 32 - ", 0), 0u) << presenter.Shown[0];
  EXPECT_NE(presenter.Shown[1].find("app1.log"), std::string::npos);
  EXPECT_EQ(ScratchDir::Read(name), "");
  EXPECT_NE(ScratchDir::Read(dir.File("app12.log")).find("\tI\tStarted Version "), std::string::npos);
}

}  // namespace
