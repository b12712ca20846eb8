/*
 * Checks on Windows that a save which can't be completed leaves the old target whole. Failures are
 * brought about with real file locks and with SetFileWriteError, and a ScriptedPresenter answers
 * the resulting questions. Each test then looks at three things: the result of the save, the
 * target's content, and whether the second file is gone.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "files/uFile.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

// Another program holds the file open without letting it be replaced.
class Locked {
 public:
  // Sharing is granted for reading only, so the target can still be read, but Windows refuses to
  // replace or delete it while this handle is open.
  explicit Locked(const std::string& Name)
      : Handle(CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Locked() {
    if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  // Lets a test stop early if the lock was not obtained; without it Close could succeed and the
  // test would prove nothing.
  bool Holds() const { return Handle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE Handle;
};

TEST(TFileWin, FailedCommitLeavesTheOldTargetWhole) {
  ScratchDir dir;
  std::string target = dir.Write("settings.ini", "old settings that must survive");
  ScriptedPresenter presenter({ScriptedPresenter::Press("&Retry"), ScriptedPresenter::Press("&Ignore")});
  TFile file;
  file.Charset = fcAnsi;
  ASSERT_TRUE(file.Open(target, fmRewrite));
  file.WriteRaw("new");
  {
    // Held during the whole Close, so the attempt after Retry fails like the first, and Ignore
    // then ends it: two questions in all.
    Locked lock(target);
    ASSERT_TRUE(lock.Holds());
    EXPECT_FALSE(file.Close());
  }
  EXPECT_EQ(ScratchDir::Read(target), "old settings that must survive");
  EXPECT_FALSE(PathExists(file.OpenedName()));
  ASSERT_EQ(presenter.Shown.size(), 2u);
  EXPECT_EQ(presenter.Shown[0].rfind("Error Code ", 0), 0u);
  EXPECT_NE(presenter.Shown[0].find(target), std::string::npos);

  // Once the other program lets go, the next save goes through.
  ASSERT_TRUE(file.Open(target, fmRewrite));
  file.WriteRaw("new");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ScratchDir::Read(target), "new");
}

TEST(TFileWin, AFailedWriteNeverReplacesTheTarget) {
  const std::string old = "old settings that must survive";
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> write;
  };
  const Case cases[] = {
      {"a write the full disk refuses",
       [](const std::string& Name) {
         TFile file;
         if (!file.Open(Name, fmRewrite)) return false;
         file.WriteRaw("new");
         // Set after WriteRaw, so that the error strikes while Close writes out the buffered text.
         // It must be reset to 0 afterwards, or later writes would fail too.
         SetFileWriteError(ERROR_DISK_FULL);
         bool closed = file.Close();
         SetFileWriteError(0);
         return closed;
       }},
      {"an edit whose copy of the target fails",
       [](const std::string& Name) {
         // A share mode of 0 keeps others from opening the file even for reading, which makes
         // copying the target fail. The handle is closed before the caller reads the target again.
         HANDLE lock = CreateFileA(Name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         TFile file;
         bool edited = file.Open(Name, fmReadAndWrite) && file.WriteRaw("x") && file.Close();
         CloseHandle(lock);
         return edited;
       }},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    std::string target = dir.Write("settings.ini", old);
    ScriptedPresenter presenter;  // each question answered Ignore, as when it times out unattended
    EXPECT_FALSE(c.write(target)) << c.what;
    EXPECT_EQ(ScratchDir::Read(target), old) << c.what;
    EXPECT_FALSE(PathExists(dir.File("~settings.ini"))) << c.what;
    EXPECT_FALSE(presenter.Shown.empty()) << c.what;
  }
}

}  // namespace
