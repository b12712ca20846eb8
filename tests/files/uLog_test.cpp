/*
 * Runs the log against real files in scratch folders and reads their bytes back. Most tests keep
 * the log in an inner block, because the Finished line is written when the object is destroyed and
 * the file is complete only after that. Events then reduces the text to level letter and message,
 * so that results can be compared without depending on the clock.
 */
#include "files/uLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "platform/uClock.h"
#include "platform/uPlatformFile.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "text/uOutputFormat.h"

namespace {

// The UTF-8 byte order mark, three bytes long; the big log test subtracts that 3 when it works out
// its filler.
constexpr const char* Mark = "\xEF\xBB\xBF";
const std::string Header = std::string(LogHeader) + "\r\n";

TDateTime At(int H, int M, int S, int Ms) { return EncodeDateTime({2024, 3, 5, H, M, S, Ms}); }

// The lines after the header, without the time column.
std::vector<std::string> Events(const std::string& Text) {
  std::vector<std::string> events;
  // Group 2 is the level letter, a tab and the message. Text that does not fit the pattern is
  // skipped silently, so a test that must notice stray bytes has to check them separately.
  std::regex line("(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})\t([CDIWEFN]\t[^\r\n]*)\r\n");
  for (std::sregex_iterator it(Text.begin(), Text.end(), line), end; it != end; ++it) events.push_back((*it)[2]);
  return events;
}

TEST(TLog, NewFileBytes) {
  ScratchDir dir;
  std::string name = dir.File("app.log");
  {
    TLog log(name, true, mlInformation);
    // The line break, backslash, tab and control characters must come out as escapes, which keeps
    // the entry on one line. The single byte E9 is expected as the UTF-8 pair C3 A9.
    log.Add("line 1\r\nback\\slash\ttab \x07\x1B caf\xE9", mlWarning, At(7, 8, 9, 250));
    log.Add("whole second", mlError, At(23, 59, 0, 0));
  }
  std::string text = ScratchDir::Read(name);
  ASSERT_EQ(text.rfind(std::string(Mark) + Header, 0), 0u) << text;
  EXPECT_NE(text.find("2024-03-05 07:08:09.250\tW\tline 1\\r\\nback\\\\slash\\ttab \\a\\e caf\xC3\xA9\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("2024-03-05 23:59:00.000\tE\twhole second\r\n"), std::string::npos);
  std::vector<std::string> events = Events(text);
  // Two added lines plus Started and Finished.
  ASSERT_EQ(events.size(), 4u) << text;
  EXPECT_EQ(events.front().rfind("I\tStarted Version ", 0), 0u);
  EXPECT_EQ(events.back(), "I\tFinished");
  // Every byte is accounted for: mark, header and four whole lines.
  std::string rebuilt = std::string(Mark) + Header;
  std::regex line("[^\r\n]*\r\n");
  size_t lines = 0;
  for (std::sregex_iterator it(text.begin() + static_cast<long>(rebuilt.size()), text.end(), line), end; it != end;
       ++it)
    ++lines;
  EXPECT_EQ(lines, 4u);

  // A second run appends without a new header or mark.
  { TLog log(name, true, mlInformation); }
  std::string again = ScratchDir::Read(name);
  EXPECT_EQ(again.rfind(text, 0), 0u);
  EXPECT_EQ(again.find(LogHeader, text.size()), std::string::npos);
  // The four events of the first run, then Started and Finished of the second.
  EXPECT_EQ(Events(again).size(), 6u);
}

TEST(TLog, WritesLinesThatReachTheThreshold) {
  ScratchDir dir;
  std::string name = dir.File("t.log");
  {
    TLog log(name, true, mlInformation);
    log.Add("debug", mlDebug);
    log.Add("confirmation", mlConfirmation);
    log.Add("error", mlError);
    // A threshold of none drops even a fatal error, while a message of level none still gets
    // through. The level can be changed while the log is open and takes effect with the next line.
    log.Level = mlNone;
    log.Add("fatal", mlFatalError);
    log.Add("none", mlNone);
    log.Level = mlConfirmation;
    log.Add("confirmation", mlConfirmation);
  }
  EXPECT_EQ(Events(ScratchDir::Read(name)), (std::vector<std::string>{"I\tStarted Version ", "E\terror", "N\tnone",
                                                                     "C\tconfirmation", "I\tFinished"}));
}

TEST(TLog, ParameterLevels) {
  struct Case {
    const char* value;
    TMessageLevel level;
  };
  // A whole level name matches in any case, and a value of zeros means none. The other values
  // here, among them the empty one and the abbreviation "e", fall back to information.
  const Case cases[] = {
      {"", mlInformation},     {"Debug", mlDebug},          {"dEBUG", mlDebug},
      {"0", mlNone},           {"000", mlNone},             {"warning", mlWarning},
      {"none", mlNone},        {"nonsense", mlInformation}, {"Fatal Error", mlInformation},
      {"e", mlInformation},    {"confirmation", mlConfirmation},
  };
  for (const auto& c : cases) EXPECT_EQ(LogLevelFromParam(c.value), c.level) << c.value;
  EXPECT_EQ(LogParamHelp(), "Logging level: Log[Confirmation|Debug|Information|Warning|Error|Fatal Error|None]");
}

TEST(TLog, BigLogIsMovedAsideUnderItsDate) {
  ScratchDir dir;
  std::string name = dir.File("big.log");
  // The mark's 3 bytes, the header and the filler add up to LogMoveAsideSize + 1, one byte over
  // the limit.
  std::string big = std::string(Mark) + Header + std::string(LogMoveAsideSize + 1 - 3 - Header.size(), 'x');
  dir.Write("big.log", big);
  TFileTimes times;
  ASSERT_EQ(PathGetTimes(name, times), 0u);
  // The archive is named after the file's last write in local time, so that time has to be read
  // before a log opens the file and changes it.
  std::string archive = dir.File("big_" + DateText(0, EncodeDateTime(FileTimeToLocal(times.LastWrite))) + ".log");

  { TLog log(name, true, mlInformation); }
  EXPECT_EQ(ScratchDir::Read(archive), big);
  std::string fresh = ScratchDir::Read(name);
  EXPECT_EQ(fresh.rfind(std::string(Mark) + Header, 0), 0u);
  EXPECT_EQ(Events(fresh).size(), 2u);

  // With the archive name taken, the big file keeps growing.
  dir.Write("big.log", big);
  { TLog log(name, true, mlInformation); }
  std::string grown = ScratchDir::Read(name);
  EXPECT_EQ(grown.rfind(big, 0), 0u);
  EXPECT_EQ(Events(grown.substr(big.size())).size(), 2u);
  EXPECT_EQ(ScratchDir::Read(archive), big);
}

TEST(TLog, TwoThreadsWriteWholeLines) {
  ScratchDir dir;
  std::string name = dir.File("threads.log");
  constexpr int PerThread = 400;
  {
    TLog log(name, true, mlInformation);
    TLogger* previous = SetMainLogger(&log);
    auto writer = [](char Tag) {
      for (int i = 0; i < PerThread; ++i) MainLogAdd(std::string(60, Tag) + std::to_string(i), mlWarning);
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    // Put back while log still exists; otherwise the main logger would point to a destroyed
    // object.
    SetMainLogger(previous);
  }
  std::vector<std::string> events = Events(ScratchDir::Read(name));
  ASSERT_EQ(events.size(), 2u + 2 * PerThread);
  int a = 0, b = 0;
  std::regex whole("W\t(a{60}|b{60})\\d+");
  // The first and last events are Started and Finished, so the loop leaves them out. Index 2 is
  // the writer's tag, the first character after "W" and the tab.
  for (size_t i = 1; i + 1 < events.size(); ++i) {
    ASSERT_TRUE(std::regex_match(events[i], whole)) << events[i];
    (events[i][2] == 'a' ? a : b)++;
  }
  EXPECT_EQ(a, PerThread);
  EXPECT_EQ(b, PerThread);
}

TEST(TLog, FileThatCannotBeOpenedSwallowsLines) {
  ScratchDir dir;
  ScriptedPresenter presenter;  // answers every question with Ignore
  TLog log(dir.File("no such folder/x.log"), true, mlInformation);
  EXPECT_FALSE(log.Opened());
  // Each ignored question leads to a name with one more digit: x.log, x1.log, x12.log and so on to
  // x12345678.log, nine attempts in all.
  EXPECT_EQ(presenter.Shown.size(), 9u);
  EXPECT_NE(log.FileName().find("x12345678.log"), std::string::npos) << log.FileName();
  log.Add("dropped", mlError);
}

}  // namespace
