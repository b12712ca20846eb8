#include "support/LogCapture.h"

#include "support/TempDir.h"

LogCapture::LogCapture(TMessageLevel Level)
    : Dir(std::make_unique<TempDir>()), Name(Dir->File("test.log")), Previous(MainLog) {
  Log = std::make_unique<TLog>(Name, true, Level);
  MainLog = Log.get();
}

LogCapture::~LogCapture() {
  MainLog = Previous;
  Log.reset();
}

std::string LogCapture::Text() const { return TempDir::Read(Name); }
