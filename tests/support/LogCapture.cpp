#include "support/LogCapture.h"

#include "support/TempDir.h"

LogCapture::LogCapture(TMessageLevel Level)
    : Dir(std::make_unique<TempDir>()), Name(Dir->File("test.log")), Previous(nullptr) {
  Log = std::make_unique<TLog>(Name, true, Level);
  Previous = SetMainLogger(Log.get());
}

LogCapture::~LogCapture() {
  SetMainLogger(Previous);
  Log.reset();
}

std::string LogCapture::Text() const { return TempDir::Read(Name); }
