#include "app/uAPI.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "support/ScriptedPresenter.h"
#include "support/TempDir.h"
#include "support/TestApplication_win.h"

namespace {

TEST(ShellOpen, ShellCodesBecomeSystemErrorCodes) {
  const std::pair<intptr_t, unsigned long> cases[] = {
      {SE_ERR_FNF, ERROR_FILE_NOT_FOUND},      {SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
      {SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},  {SE_ERR_ASSOCINCOMPLETE, ERROR_NO_ASSOCIATION},
      {SE_ERR_DDEBUSY, ERROR_DDE_FAIL},        {SE_ERR_SHARE, ERROR_SHARING_VIOLATION},
      {SE_ERR_DLLNOTFOUND, ERROR_DLL_NOT_FOUND}, {0, ERROR_OUTOFMEMORY},
  };
  for (auto [result, code] : cases) EXPECT_EQ(ShellResultToErrorCode(result), code) << result;
}

TEST(ShellOpen, ADocumentWithoutProgramIsAskedAboutAndRetryCallsTheShellAgain) {
  TestApplication();
  TempDir dir;
  std::string file = dir.Write("notes.tknoassoc", "text");
  ScriptedPresenter presenter({ScriptedPresenter::Press("&Retry"), ScriptedPresenter::Press("&Ignore")});
  ShellOpen(file);
  ASSERT_TRUE(PumpUntil([&] { return presenter.Shown.size() >= 2; })) << presenter.Shown.size();
  for (const std::string& text : presenter.Shown) {
    EXPECT_NE(text.find("Error Code 1155 - "), std::string::npos) << text;
    EXPECT_NE(text.find(file), std::string::npos) << text;
  }
  // Ignore ends the worker: no third question comes.
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(presenter.Shown.size(), 2u);
}

}  // namespace
