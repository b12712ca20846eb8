/*
 * Swaps a log in a scratch folder in as the main logger, and the previous one back at the end.
 */
#include "support/LogCapture.h"

#include "support/ScratchDir.h"

LogCapture::LogCapture(TMessageLevel Level)
    : Dir(std::make_unique<ScratchDir>()), Name(Dir->File("test.log")), Previous(nullptr) {
  Log = std::make_unique<TLog>(Name, true, Level);
  Previous = SetMainLogger(Log.get());
}

LogCapture::~LogCapture() {
  // Comes before the reset, so the main logger never points at a destroyed log.
  SetMainLogger(Previous);
  Log.reset();
}

std::string LogCapture::Text() const { return ScratchDir::Read(Name); }
