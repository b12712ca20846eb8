#pragma once
// A main log in a temporary folder for the test's lifetime, so a test can
// read back what was logged.
#include <memory>
#include <string>

#include "files/uLog.h"

class ScratchDir;

class LogCapture {
 public:
  explicit LogCapture(TMessageLevel Level = mlDebug);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The log file's text so far (UTF-8, as written).
  std::string Text() const;
  const std::string& FileName() const { return Name; }

 private:
  std::unique_ptr<class ScratchDir> Dir;
  std::string Name;
  TLogger* Previous;
  std::unique_ptr<TLog> Log;
};
