// The configuration's callbacks, its timed save and its reload after a change
// by another program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "config/uDIniFile.h"
#include "files/uWatch.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

// A module that keeps one setting and notes each call of its callback.
class TModule {
 public:
  // Ini and Calls are held by reference, so both must outlive the module. The tests declare the
  // list and the configuration first, and C++ destroys locals in reverse order, so the module goes
  // before them.
  TModule(TDIniFile& Ini, std::string Name, std::vector<std::string>& Calls)
      : Ini(Ini), Name(std::move(Name)), Calls(Calls) {}
  // One method serves both directions. The call is noted before the value moves, so the list shows
  // the order of callbacks even when the key is missing and a load leaves Value as it was.
  void RWOptions(bool Save) {
    Calls.push_back(Name + (Save ? " save" : " load"));
    Ini.RWString("Modules", Name, Value, Save);
  }
  // The callback holds this object's address, so a module must stay in place while it is
  // registered. Each call builds a new but equal value, which is why a second Callback() can be
  // used to unregister.
  TRWOptions Callback() { return TRWOptions(this, &TModule::RWOptions); }

  std::string Value = "initial";

 private:
  TDIniFile& Ini;
  std::string Name;
  std::vector<std::string>& Calls;
};

using Calls = std::vector<std::string>;

// Another program writes the file: new content and a last-write time that
// differs from every one seen before.
void WriteFromOutside(const ScratchDir& Dir, const std::string& Name, const std::string& Text) {
  // The counter is shared by the tests of one process, so each write is dated a further hour
  // ahead: now+1h, then now+2h. Two quick writes can therefore not end up with the same time.
  static int Step = 0;
  std::string File = Dir.Write(Name, Text);
  std::filesystem::last_write_time(File, std::filesystem::file_time_type::clock::now() + std::chrono::hours(++Step));
}

TEST(TDIniFileCallbacks, RegisterLoadsAtOnceAndUnregisterSavesThenRemoves) {
  ScratchDir Dir;
  LogCapture Log;
  Calls C;
  TDIniFile Ini(Dir.Write("t.ini", "[Modules]\nA=stored\n"));
  TModule A(Ini, "A", C), B(Ini, "B", C);
  // Registering loads at once: A finds its key and takes "stored", while B has no key and keeps
  // "initial".
  Ini.RegisterRW(A.Callback());
  Ini.RegisterRW(B.Callback());
  Ini.RegisterRW(TRWOptions());  // unassigned: ignored
  EXPECT_EQ(C, (Calls{"A load", "B load"}));
  EXPECT_EQ(A.Value, "stored");
  EXPECT_EQ(B.Value, "initial");

  C.clear();
  Ini.RWOptions(true);
  Ini.RWOptions(false);
  EXPECT_EQ(C, (Calls{"A save", "B save", "A load", "B load"}));

  C.clear();
  // The first "A save" comes from unregistering itself. RWOptions(true) then reaches B alone; had
  // A stayed registered, the list would hold a third entry.
  Ini.UnregisterRW(A.Callback());
  Ini.RWOptions(true);
  EXPECT_EQ(C, (Calls{"A save", "B save"}));
  // The search respects case, so "UnregisterRW ", with its small r, cannot satisfy this check in
  // place of the registration's own entry.
  EXPECT_NE(Log.Text().find("RegisterRW "), std::string::npos);
  EXPECT_NE(Log.Text().find("UnregisterRW "), std::string::npos);
}

TEST(TDIniFileCallbacks, TwoObjectsWithTheSameMethodStayApart) {
  ScratchDir Dir;
  Calls C;
  TDIniFile Ini(Dir.File("t.ini"));
  TModule First(Ini, "First", C), Second(Ini, "Second", C);
  EXPECT_FALSE(First.Callback() == Second.Callback());
  EXPECT_TRUE(First.Callback() == First.Callback());
  Ini.RegisterRW(First.Callback());
  Ini.RegisterRW(Second.Callback());
  // A match by method alone would remove First, which was registered earlier. The load below shows
  // that the object is compared as well.
  Ini.UnregisterRW(Second.Callback());
  C.clear();
  Ini.RWOptions(false);
  EXPECT_EQ(C, (Calls{"First load"}));
}

TEST(TDIniFileCallbacks, TheTimedSaveWritesWhatTheModulesHold) {
  ScratchDir Dir;
  Calls C;
  std::string Name = Dir.File("t.ini");
  TDIniFile Ini(Name);
  TModule A(Ini, "A", C);
  Ini.RegisterRW(A.Callback());
  A.Value = "changed";
  // Nothing was written to Ini by hand: the tick calls the save callbacks first, which carries
  // "changed" into memory, and then writes the file.
  Ini.TimerTick();
  EXPECT_EQ(ScratchDir::Read(Name), "\xEF\xBB\xBF\r\n[Modules]\r\nA=changed\r\n");
  EXPECT_TRUE(Ini.Saved());
  // The program's own write is no change from outside.
  EXPECT_FALSE(WatchedFileChanged(Name));
}

TEST(TDIniFileCallbacks, AChangeByAnotherProgramIsReloadedThroughTheCallbacks) {
  ScratchDir Dir;
  Calls C;
  std::string Name = Dir.Write("t.ini", "[Modules]\nA=one\n");
  TDIniFile Ini(Name);
  TModule A(Ini, "A", C);
  Ini.RegisterRW(A.Callback());
  Ini.TimerTick();
  ASSERT_EQ(A.Value, "one");

  WriteFromOutside(Dir, "t.ini", "[Modules]\nA=two\n");
  ScriptedPresenter Presenter({ScriptedPresenter::Press("&Yes")});
  // Dropping the earlier entries leaves only the reload's calls, so the list below proves that
  // answering Yes loads and does not save.
  C.clear();
  CheckWatchedFiles();
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  // With a start position of 0, rfind can match only at the very beginning, so this tests a
  // prefix; the rest of the message is left open.
  EXPECT_EQ(Presenter.Shown[0].rfind(Name + "\nhas been modified ", 0), 0u);
  EXPECT_EQ(C, (Calls{"A load"}));
  EXPECT_EQ(A.Value, "two");
}

TEST(TDIniFileCallbacks, TheTimedSaveKeepsAChangeNotYetAskedAbout) {
  ScratchDir Dir;
  Calls C;
  std::string Name = Dir.Write("t.ini", "[Modules]\nA=one\n");
  TDIniFile Ini(Name);
  TModule A(Ini, "A", C);
  Ini.RegisterRW(A.Callback());
  A.Value = "program";

  // The user edits the file while the program is in the background: the
  // minute's save must not overwrite the edit before the user was asked.
  const std::string Edit = "[Modules]\nA=edited\n";
  WriteFromOutside(Dir, "t.ini", Edit);
  Ini.TimerTick();
  EXPECT_EQ(ScratchDir::Read(Name), Edit);

  // Declined: the program's values win at the next save.
  ScriptedPresenter Presenter({ScriptedPresenter::Press("&No")});
  // Declining calls no load, so A keeps "program". It also settles the question, and the next tick
  // is free to overwrite the edit.
  CheckWatchedFiles();
  EXPECT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(A.Value, "program");
  Ini.TimerTick();
  EXPECT_EQ(ScratchDir::Read(Name), "\xEF\xBB\xBF\r\n[Modules]\r\nA=program\r\n");
}

TEST(TDIniFileCallbacks, TheLastSaveAsksAboutAnEditNotYetAskedAbout) {
  const std::string Edit = "[Modules]\nA=edited\n";
  struct Case {
    ScriptedPresenter::Step Answer;
    std::string After;
  };
  const Case Cases[] = {
      {ScriptedPresenter::Press("&Yes"), Edit},  // reload: the edit wins
      {ScriptedPresenter::Press("&No"), "\xEF\xBB\xBF\r\n[Modules]\r\nA=program\r\n"},
      {ScriptedPresenter::TimeOut(), Edit},  // nobody there: nothing is overwritten
  };
  for (const Case& C : Cases) {
    ScratchDir Dir;
    Calls Log;
    std::string Name = Dir.Write("t.ini", "[Modules]\nA=one\n");
    // The presenter outlives the inner block, so a question raised while unregistering or while
    // Ini is destroyed is still answered and counted.
    ScriptedPresenter Presenter({C.Answer});
    {
      TDIniFile Ini(Name);
      TModule A(Ini, "A", Log);
      Ini.RegisterRW(A.Callback());
      A.Value = "program";
      WriteFromOutside(Dir, "t.ini", Edit);
      // The program's end: the module writes its values, then the file goes.
      Ini.UnregisterRW(A.Callback());
    }
    ASSERT_EQ(Presenter.Shown.size(), 1u) << C.Answer.Caption;
    EXPECT_EQ(Presenter.Shown[0].rfind(Name + "\nhas been modified ", 0), 0u);
    EXPECT_EQ(ScratchDir::Read(Name), C.After) << C.Answer.Caption;
  }
}

TEST(TDIniFileCallbacks, AReadOnlyFileIsLeftAloneWithOneWarning) {
  namespace fs = std::filesystem;
  ScratchDir Dir;
  Calls C;
  const std::string Text = "[Modules]\nA=one\n";
  std::string Name = Dir.Write("t.ini", Text);
  fs::permissions(Name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ScriptedPresenter Presenter;
  {
    TDIniFile Ini(Name);
    TModule A(Ini, "A", C);
    Ini.RegisterRW(A.Callback());
    A.Value = "changed";
    // Two ticks meet the same read-only file, yet one warning is expected in all, even after the
    // unregistering and the destructor below. Saved() stays false because the changed value never
    // reached the disk.
    Ini.TimerTick();
    Ini.TimerTick();
    EXPECT_FALSE(Ini.Saved());
    Ini.UnregisterRW(A.Callback());
  }
  EXPECT_EQ(ScratchDir::Read(Name), Text);
  EXPECT_TRUE(FileReadOnly(Name));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0],
            "The configuration file '" + Name + "' is read-only: settings will not be saved there.");
  EXPECT_EQ(Presenter.ShownRecords[0].Level, mlWarning);
  // Windows refuses to delete a file with the read-only attribute, so the write permission is
  // given back before Dir goes out of scope.
  fs::permissions(Name, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
