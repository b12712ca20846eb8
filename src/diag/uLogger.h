#pragma once
// Something that takes log lines.
#include <string>
#include <string_view>

#include "diag/uMessageLevel.h"
#include "platform/uClock.h"

class TLogger {
 public:
  virtual ~TLogger() = default;
  virtual void Add(std::string_view Text, TMessageLevel Level) = 0;
  virtual void Add(std::string_view Text, TMessageLevel Level, TDateTime Time) = 0;
};
