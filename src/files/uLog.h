#pragma once
// The log file: tab-separated UTF-8, one line per event, appended across
// runs and moved aside beyond 4 MiB.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "diag/uLogger.h"

class TFile;

// Beyond this size the log is moved aside when it is opened.
constexpr int64_t LogMoveAsideSize = 0x400000;
extern const char* const LogHeader;  // ";Local Date Time\tType\tMessage"

class TLog : public TLogger {
 public:
  TLog(const std::string& FileName, bool Immediate, TMessageLevel Level);
  ~TLog() override;
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  using TLogger::Add;
  void Add(std::string_view Text, TMessageLevel Level) override;
  void Add(std::string_view Text, TMessageLevel Level, TDateTime Time) override;
  bool Enabled(TMessageLevel Level) const override;
  // Writes an ANSI text (already formatted) as UTF-8.
  void WriteLine(std::string_view Text);
  void Flush();
  bool Opened() const;

  // The file actually opened (a fallback name after a failed open).
  const std::string& FileName() const { return FFileName; }
  // Threshold: lines below it are not written.
  std::atomic<TMessageLevel> Level;

 private:
  void OpenFile();
  void WriteUnhooked(std::string_view Text);

  std::string Pending;
  std::string FFileName;
  std::unique_ptr<TFile> File;
  bool Immediate;
  std::mutex Lock;
};

// The program's file log, or null before InitMainLog and after FreeMainLog.
extern TLog* MainLog;

// One event line: "2024-03-05 07:08:09.250" TAB letter TAB escaped text.
std::string LogLine(std::string_view Text, TMessageLevel Level, TDateTime Time);
// "C", "D", "I", "W", "E", "F", "N".
char LevelLetter(TMessageLevel Level);

// Start-up: creates the log folder, migrates a log of the older layout
// (OldLogFileName) and creates the main log at LogFileName, installed as the
// main logger.
void InitMainLog(const std::string& LogFileName, const std::string& OldLogFileName);
// Shutdown: writes "Finished" and closes the main log.
void FreeMainLog();

// The command-line parameter "Log": its help text and its handler, which
// sets the main log's threshold.
std::string LogParamHelp();
void LogParamHandler(const std::string& Value);
// The threshold the parameter value names (see LogParamHandler).
TMessageLevel LogLevelFromParam(std::string_view Value);
