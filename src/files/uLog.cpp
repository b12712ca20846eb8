/*
 * Writes time-stamped, tab-separated lines to a log file and manages the program's main log. A
 * message passes the level check in Add, is formatted by LogLine and reaches WriteLine, which
 * writes it at once or collects it in Pending until Flush. WriteLine and Flush take the same lock,
 * since both touch the file and Pending. InitMainLog must run before MainLog can be used, and
 * FreeMainLog ends it.
 */
#include "files/uLog.h"

#include "files/uFile.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "platform/uCodePage.h"
#include "text/uEscape.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"

// The leading semicolon matters: MigrateOldLog takes a file that starts with one as already being
// in this layout.
const char* const LogHeader = ";Local Date Time\tType\tMessage";

TLog* MainLog = nullptr;

namespace {

// The number appended after a failed attempt thus stays a single digit, 1 to 8.
constexpr int OpenAttempts = 9;

}  // namespace

// The level's numeric value is the index, so the letters must keep the order of TMessageLevel and
// cover every level passed in.
char LevelLetter(TMessageLevel Level) { return "CDIWEFN"[static_cast<int>(Level)]; }

std::string LogLine(std::string_view Text, TMessageLevel Level, TDateTime Time) {
  std::string line = DateTimeText(3, 0, Time);
  line += '\t';
  line += LevelLetter(Level);
  line += '\t';
  line += EscapeText(Text, true);
  return line;
}

TLog::TLog(const std::string& FileName, bool Immediate, TMessageLevel Level)
    : Level(Level), FFileName(FileName), File(std::make_unique<TFile>()), Immediate(Immediate) {
  OpenFile();
  Add("Started Version " + GetProjectInfo(piFileVersion), mlInformation);
}

// Leaves FFileName at the name that was finally opened. If every attempt fails the log stays
// closed, and WriteLine and Flush cope with that.
void TLog::OpenFile() {
  bool opened = false;
  for (int attempt = 1; attempt <= OpenAttempts && !opened; ++attempt) {
    opened = File->Open(FFileName, fmAppend, SequentialScan);
    // A log held by another program: log.log, log1.log, log12.log ...
    if (!opened && attempt < OpenAttempts)
      FFileName = RemoveExt(FFileName) + std::to_string(attempt) + ExtractFileExt(FFileName);
  }
  if (!opened) return;

  if (File->FileSize() > LogMoveAsideSize) {
    // Closed without touching its time: the archive is named by the day of its last line.
    File->Close(false, false);
    std::string archive = RemoveExt(FFileName) + "_" + DateText(0, FileTimeToDateTime(LastWriteTimeOrZero(FFileName))) +
                          ExtractFileExt(FFileName);
    // If an archive for that day exists already, it is kept, and the current log is reopened and
    // grows on.
    if (!PathExists(archive)) RenameFileRetry(FFileName, archive);
    if (!File->Open(FFileName, fmAppend, SequentialScan)) return;
  }
  // A new file holds only the mark that opening it wrote.
  if (File->FileSize() <= static_cast<int64_t>(ByteOrderMark(File->Charset).size()))
    WriteLine(std::string(LogHeader) + "\r\n");
}

TLog::~TLog() {
  // Added before the flush, so that a buffered log still gets its last line.
  Add("Finished", mlInformation);
  if (File->Opened()) {
    TMainLogMuted muted;
    Flush();
    File->Close(true, false);
  }
}

bool TLog::Opened() const { return File->Opened(); }

void TLog::Add(std::string_view Text, TMessageLevel Level) { Add(Text, Level, Now()); }

void TLog::Add(std::string_view Text, TMessageLevel Level, TDateTime Time) {
  // The parameter hides the member, hence this->Level. A message at exactly the log's level is
  // written.
  if (Level < this->Level) return;
  WriteLine(LogLine(Text, Level, Time) + "\r\n");
}

void TLog::WriteLine(std::string_view Text) {
  if (Text.empty()) return;
  std::lock_guard lock(Lock);
  TMainLogMuted muted;
  // Buffered lines are collected even while the file is closed; immediate ones are then dropped.
  if (!Immediate) {
    Pending += Text;
    return;
  }
  if (!File->Opened()) return;
  std::string utf8 = TextToUtf8(Text);
  File->WriteBlock(utf8.data(), static_cast<int64_t>(utf8.size()));
}

void TLog::Flush() {
  std::lock_guard lock(Lock);
  TMainLogMuted muted;
  // With the file closed, Pending is kept and not cleared.
  if (!File->Opened()) return;
  if (!Immediate) {
    File->WriteText(Pending);
    Pending.clear();
  }
  File->FlushToDisk();
}

bool TLog::Enabled(TMessageLevel Level) const { return Level >= this->Level; }

namespace {

// The log of the older layout: a time, a tab and S or F per line.
void MigrateOldLog(const std::string& OldName, const std::string& LogFileName) {
  std::string text;
  if (!FileExists(OldName) || !ReadFileToString(OldName, text)) return;
  // An empty file or one in the present layout needs no conversion, only the new name.
  if (text.empty() || text[0] == ';') {
    RenameFileRetry(OldName, LogFileName);
    return;
  }
  std::string converted = std::string(LogHeader) + "\r\n";
  // Positions count from 1, so the loop runs up to and including the text's size.
  size_t pos = 1;
  while (pos <= text.size()) {
    std::string line = ReadLineAt(text, pos);
    if (line.empty()) continue;
    size_t tab = line.find('\t');
    std::string first = line.substr(0, tab);
    std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    ReplaceMany(first, {"S", "F"}, {"Started", "Finished"});
    converted += rest + "\tI\t" + first + "\r\n";
  }
  // The old file goes only after the new one is written, and not when both names are the same, as
  // that would delete the fresh log.
  if (WriteStringToFile(LogFileName, converted, false, fcUtf8) && OldName != LogFileName) DeleteFileLogged(OldName);
}

}  // namespace

// The order matters: the folder must exist before anything is written, and the old log must be
// converted before TLog opens the file and adds its first line.
void InitMainLog(const std::string& LogFileName, const std::string& OldLogFileName) {
  CreateDirAll(ExtractFilePath(LogFileName));
  MigrateOldLog(OldLogFileName, LogFileName);
  MainLog = new TLog(LogFileName, true, mlInformation);
  SetMainLogger(MainLog);
}

void FreeMainLog() {
  TLog* log = MainLog;
  // The log is unregistered before it is deleted, so the logger never points to a destroyed
  // object. Another logger set in the meantime stays.
  if (MainLogger() == log) SetMainLogger(nullptr);
  MainLog = nullptr;
  delete log;
}

std::string LogParamHelp() {
  std::string list;
  for (const auto& name : MessageLevelNames()) list += name + "|";
  return "Logging level: Log[" + DeleteLastChars(list, 1) + "]";
}

// An empty or unknown value means information level, and one starting with "0" turns to mlNone.
// The position of a name is cast to the level, so MessageLevelNames must follow the enum's order.
TMessageLevel LogLevelFromParam(std::string_view Value) {
  if (Value.empty()) return mlInformation;
  if (Value[0] == '0') return mlNone;
  std::string name = Capitalize(Value);
  const auto& names = MessageLevelNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<TMessageLevel>(i);
  return mlInformation;
}

void LogParamHandler(const std::string& Value) {
  if (MainLog) MainLog->Level = LogLevelFromParam(Value);
}
