// The batch run both front ends start, against the real registry of the
// test's Wine prefix, in the current user's classes.
#include "registry/uRegBatch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/uPlatformFile.h"
#include "registry/uRegWriter.h"
#include "registry/uShellNotify.h"
#include "support/RegClassesTree_win.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

#include <windows.h>

namespace {

// Answers Step as told and notes what the run told it.
class TProgressLog : public TRegBatchProgress {
 public:
  TProgressLog(size_t StopAt, const ScriptedPresenter& Messages) : FStopAt(StopAt), FMessages(Messages) {}
  bool Step(size_t Done, size_t Count) override {
    Steps.push_back(Done);
    EXPECT_EQ(Count, 3u);
    return Done != FStopAt;
  }
  void Ended() override {
    ++EndedCalls;
    MessagesAtEnd = FMessages.Shown.size();
  }
  std::vector<size_t> Steps;
  int EndedCalls = 0;
  size_t MessagesAtEnd = 0;

 private:
  size_t FStopAt;
  const ScriptedPresenter& FMessages;
};

TCheckedDefinition Checked(const std::string& Extension, int Line, std::vector<TDefinitionProblem> Problems) {
  TCheckedDefinition d;
  d.Extension = Extension;
  d.Description = "Batch run " + Extension;
  d.Actions = {{"open", Extension + ".exe \"%1\""}};
  d.Line = Line;
  d.Problems = std::move(Problems);
  return d;
}

bool InUserClasses(const TRegTree& Tree, const std::string& Extension) {
  return Tree.count(TreePath(rsUser, "." + Extension)) > 0;
}

}  // namespace

TEST(RunRegBatch, RefusedRowsAreNamedAndLeftAloneAStopEndsTheBatchAndAFailedBackupChangesNothing) {
  constexpr size_t NoStop = 99;
  // A program not found refuses registering only; an extension that cannot name its keys refuses both.
  const std::vector<TCheckedDefinition> definitions{
      Checked("tkqa", 2, {{dsWarning, dfIcon, "Icon not found."}}),
      Checked("tkqb", 3, {{dsError, dfCommand, "Program not found."}}),
      Checked("tkqc", 4, {{dsError, dfExtension, "Not an extension."}}),
  };
  const std::vector<std::string> keys{".tkqa", "tkqafile", ".tkqb", "tkqbfile", ".tkqc", "tkqcfile"};
  struct Case {
    const char* Name;
    TRegJob Job;
    size_t StopAt;  // the Step that answers false
    bool DiskFull;  // the backup cannot be saved
    std::vector<bool> Refused;
    size_t Taken;
    std::vector<bool> RegisteredAfter;
    const char* Message;  // the batch's own; "" for none
  };
  const Case cases[] = {
      {"register",
       TRegJob::Register,
       NoStop,
       false,
       {false, true, true},
       3,
       {true, false, false},
       "Definitions refused: 2 of 3.\nLine 3, extension 'tkqb': Program not found.\nLine 4, extension 'tkqc': Not an "
       "extension."},
      {"unregister",
       TRegJob::Unregister,
       NoStop,
       false,
       {false, false, true},
       3,
       {false, false, true},
       "Definitions refused: 1 of 3.\nLine 4, extension 'tkqc': Not an extension."},
      {"register, stopped after the first row",
       TRegJob::Register,
       1,
       false,
       {false, false, false},
       1,
       {true, false, false},
       ""},
      {"stopped before the first row",
       TRegJob::Register,
       0,
       false,
       {false, false, false},
       0,
       {false, false, false},
       ""},
      {"register without a backup", TRegJob::Register, NoStop, true, {}, 0, {false, false, false}, ""},
  };
  const std::vector<size_t> rows{0, 1, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DeleteClassesKeys(keys);
    ScratchDir folder;
    SetRegRecordFolder(folder.Path());
    int notified = 0;
    SetShellNotify([&] { ++notified; });
    if (c.Job == TRegJob::Unregister)
      for (const TCheckedDefinition& d : definitions) RegisterDefinition(d, rsUser);
    const bool registeredBefore = c.Job == TRegJob::Unregister;
    ScriptedPresenter messages;
    TProgressLog progress(c.StopAt, messages);

    if (c.DiskFull) SetFileWriteError(ERROR_DISK_FULL);
    const TRegBatchRun run = RunRegBatch(c.Job, rsUser, definitions, rows, progress);
    SetFileWriteError(0);

    EXPECT_EQ(run.BackedUp, !c.DiskFull);
    EXPECT_EQ(run.Refused, c.Refused);
    EXPECT_EQ(run.Taken, c.Taken);
    const TRegTree tree = ReadClassesTree(keys);
    for (size_t i = 0; i < definitions.size(); ++i)
      EXPECT_EQ(InUserClasses(tree, definitions[i].Extension), c.RegisteredAfter[i]) << definitions[i].Extension;
    if (c.DiskFull) {
      EXPECT_TRUE(progress.Steps.empty());
      EXPECT_EQ(progress.EndedCalls, 0);
      EXPECT_EQ(notified, 0);
    } else {
      std::vector<size_t> steps;
      for (size_t done = 0; done <= c.Taken; ++done) steps.push_back(done);
      EXPECT_EQ(progress.Steps, steps);
      // The front end shows the new state before the batch's message comes up.
      EXPECT_EQ(progress.EndedCalls, 1);
      EXPECT_EQ(progress.MessagesAtEnd, 0u);
      const bool changed = c.RegisteredAfter != std::vector<bool>(3, registeredBefore);
      EXPECT_EQ(notified, changed ? 1 : 0);
      if (*c.Message) {
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0], c.Message);
      } else {
        EXPECT_TRUE(messages.Shown.empty());
      }
    }
    SetShellNotify({});
    SetRegRecordFolder("");
  }
  DeleteClassesKeys(keys);
}
