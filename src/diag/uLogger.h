#pragma once
// The log sink: something that takes log lines, and the main one the program
// installs (the file log), which every unit writes to through MainLogAdd.
#include <string>
#include <string_view>

#include "diag/uMessageLevel.h"
#include "platform/uClock.h"

class TLogger {
 public:
  virtual ~TLogger() = default;
  virtual void Add(std::string_view Text, TMessageLevel Level) = 0;
  virtual void Add(std::string_view Text, TMessageLevel Level, TDateTime Time) = 0;
  // False when lines of Level are dropped anyway, so callers can skip building them.
  virtual bool Enabled(TMessageLevel Level) const = 0;
};

// Installs the main logger (null: lines are dropped) and returns the previous one.
TLogger* SetMainLogger(TLogger* Logger);
TLogger* MainLogger();

void MainLogAdd(std::string_view Text, TMessageLevel Level);
bool LogLevelEnabled(TMessageLevel Level);

// Held while a logger writes: the lines its own file operations log, and the
// errors they report, must not come back into the logger that is writing.
class TMainLogMuted {
 public:
  TMainLogMuted();
  ~TMainLogMuted();
  TMainLogMuted(const TMainLogMuted&) = delete;
  TMainLogMuted& operator=(const TMainLogMuted&) = delete;

 private:
  bool Previous;
};
