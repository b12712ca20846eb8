/*
 * Checks when a changed file is asked about and when it is reloaded. The fixture registers files
 * with a callback that records their names; a test changes them through Touch, calls
 * CheckWatchedFiles as an activation of the application would, and compares the questions shown
 * with the reloads made. The record and the watch list outlive a single test, so SetUp clears the
 * one and TearDown ends the other.
 */
#include "files/uWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

// Global because ReloadProcedure is a plain function with no object to store its calls in.
std::vector<std::string> Reloaded;
void ReloadProcedure(const std::string& FileName) { Reloaded.push_back(FileName); }

// Files watched for the test's lifetime.
class Watched : public ::testing::Test {
 protected:
  void SetUp() override { Reloaded.clear(); }
  void TearDown() override { FinishWatch(); }

  std::string Add(const std::string& Name) {
    // Written before it is watched, so the watch starts from a file that exists.
    std::string File = Dir.Write(Name, "first");
    WatchFile(File, ReloadProcedure);
    return File;
  }
  // Another program writes the file.
  void Touch(const std::string& File) {
    // Grows with every call in the process, so each write is stamped about an hour later than the
    // one before. Without it, two quick writes could carry the same time and pass for no change.
    static int Step = 0;
    Dir.Write(std::filesystem::path(File).filename().string(), "changed");
    std::filesystem::last_write_time(File, std::filesystem::file_time_type::clock::now() + std::chrono::hours(++Step));
  }

  ScratchDir Dir;
};

TEST_F(Watched, AChangedFileIsAskedAboutOnceAndReloadedOnYes) {
  std::string A = Add("a.csv");
  ScriptedPresenter P({ScriptedPresenter::Press("&Yes")});
  CheckWatchedFiles();
  EXPECT_TRUE(P.Shown.empty());

  Touch(A);
  CheckWatchedFiles();
  ASSERT_EQ(P.Shown.size(), 1u);
  EXPECT_EQ(P.Shown[0].rfind(A + "\nhas been modified ", 0), 0u);
  EXPECT_NE(P.Shown[0].find(" outside of the application\nReload it?"), std::string::npos);
  EXPECT_EQ(P.ShownRecords[0].Buttons, (std::vector<std::string>{"&Yes", "Yes to &All", "&No", "N&o to All"}));
  EXPECT_EQ(Reloaded, std::vector<std::string>{A});

  // Nothing new: no question.
  CheckWatchedFiles();
  EXPECT_EQ(P.Shown.size(), 1u);
}

TEST_F(Watched, ADeclinedChangeIsNotAskedAboutAgain) {
  std::string A = Add("a.csv");
  ScriptedPresenter P({ScriptedPresenter::Press("&No")});
  Touch(A);
  CheckWatchedFiles();
  CheckWatchedFiles();
  EXPECT_EQ(P.Shown.size(), 1u);
  EXPECT_TRUE(Reloaded.empty());
}

TEST_F(Watched, AChangeNobodyAnsweredIsAskedAboutAgain) {
  std::string A = Add("a.csv");
  // The timeout leaves the change pending, so the second check asks again; the No settles it, and
  // WatchedFileChanged turns from true to false.
  ScriptedPresenter P({ScriptedPresenter::TimeOut(), ScriptedPresenter::Press("&No")});
  Touch(A);
  CheckWatchedFiles();
  // Still a change not looked at: the timed save keeps off the file.
  EXPECT_TRUE(WatchedFileChanged(A));
  CheckWatchedFiles();
  EXPECT_EQ(P.Shown.size(), 2u);
  EXPECT_FALSE(WatchedFileChanged(A));
  EXPECT_TRUE(Reloaded.empty());
}

TEST_F(Watched, YesToAllAndNoToAllCoverTheRestOfThePass) {
  std::string A = Add("a.csv"), B = Add("b.csv");
  {
    ScriptedPresenter P({ScriptedPresenter::Press("Yes to &All")});
    Touch(A);
    Touch(B);
    CheckWatchedFiles();
    EXPECT_EQ(P.Shown.size(), 1u);
    // One answer reloads both files, in the order in which they were watched.
    EXPECT_EQ(Reloaded, (std::vector<std::string>{A, B}));
  }
  Reloaded.clear();
  {
    ScriptedPresenter P({ScriptedPresenter::Press("N&o to All")});
    Touch(A);
    Touch(B);
    CheckWatchedFiles();
    EXPECT_EQ(P.Shown.size(), 1u);
    EXPECT_TRUE(Reloaded.empty());
    // B was not looked at in that pass: the next activation asks about it.
    CheckWatchedFiles();
    // The script is used up by now, but a question beyond it is still recorded in Shown.
    ASSERT_EQ(P.Shown.size(), 2u);
    EXPECT_EQ(P.Shown[1].rfind(B, 0), 0u);
  }
}

TEST_F(Watched, MissingAndNewFilesAreNotReported) {
  std::string Missing = Dir.File("later.csv");
  WatchFile(Missing, ReloadProcedure);
  std::string A = Add("a.csv");
  ScriptedPresenter P;
  std::filesystem::remove(A);
  // A file that has vanished raises no question.
  CheckWatchedFiles();
  Dir.Write("later.csv", "new");
  // This check takes note of the new file without asking, which gives the later Touch something to
  // differ from.
  CheckWatchedFiles();
  EXPECT_TRUE(P.Shown.empty());
  // Once seen, a later change of the new file is reported.
  Touch(Missing);
  CheckWatchedFiles();
  EXPECT_EQ(P.Shown.size(), 1u);
}

TEST_F(Watched, UnwatchRemovesOnlyTheFirstEntryOfTheFile) {
  std::string A = Add("a.csv");
  int Method = 0;
  // The same file is now watched twice, first with the procedure and then with this function.
  // Unwatching an unknown name changes nothing, and unwatching A once removes the procedure's
  // entry, so only Method is counted.
  WatchFileEvent(A, [&](const std::string&) { ++Method; });
  UnwatchFile(Dir.File("unknown.csv"));
  UnwatchFile(A);
  ScriptedPresenter P({ScriptedPresenter::Press("&Yes")});
  Touch(A);
  CheckWatchedFiles();
  EXPECT_TRUE(Reloaded.empty());
  EXPECT_EQ(Method, 1);
}

TEST_F(Watched, AFailingReloadIsLoggedAndThePassGoesOn) {
  LogCapture Log;
  std::string A = Dir.Write("a.csv", "x");
  // A is watched before B, so its exception comes first and must not keep B from being reloaded.
  WatchFileEvent(A, [](const std::string&) { throw std::runtime_error("broken definitions"); });
  std::string B = Add("b.csv");
  ScriptedPresenter P({ScriptedPresenter::Press("Yes to &All")});
  Touch(A);
  Touch(B);
  CheckWatchedFiles();
  EXPECT_EQ(Reloaded, std::vector<std::string>{B});
  EXPECT_NE(Log.Text().find("broken definitions"), std::string::npos);
}

TEST_F(Watched, AnActivationDuringTheQuestionMakesOneMorePass) {
  std::string A = Add("a.csv");
  ScriptedPresenter P;
  size_t ShownInside = 0;
  // This function runs while the first question is open, so both nested checks arrive inside the
  // outer pass. They show nothing themselves, which is why ShownInside stays 1. Together they
  // cause one further pass, which asks about the second change and gets the Yes.
  P.Script = {{"&No", 0, [&] {
                 // The question itself activates the application, and the
                 // file changes again meanwhile.
                 Touch(A);
                 CheckWatchedFiles();
                 CheckWatchedFiles();
                 ShownInside = P.Shown.size();
               }},
              ScriptedPresenter::Press("&Yes")};
  Touch(A);
  CheckWatchedFiles();
  EXPECT_EQ(ShownInside, 1u);
  EXPECT_EQ(P.Shown.size(), 2u);
  EXPECT_EQ(Reloaded, std::vector<std::string>{A});
}

}  // namespace
