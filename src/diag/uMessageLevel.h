#pragma once
// The level of every log line and every message, in threshold order: a log
// line is written when its level reaches the log's threshold.
#include <string>
#include <vector>

enum TMessageLevel { mlConfirmation, mlDebug, mlInformation, mlWarning, mlError, mlFatalError, mlNone };
constexpr int MessageLevelCount = mlNone + 1;

// "Confirmation", "Debug", "Information", "Warning", "Error", "Fatal Error",
// "None": the log's and the message window's names of the levels.
const std::vector<std::string>& MessageLevelNames();
const std::string& MessageLevelName(TMessageLevel Level);
