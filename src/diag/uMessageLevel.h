#pragma once
// The level of every log line and every message, in threshold order: a log
// line is written when its level reaches the log's threshold.
enum TMessageLevel { mlConfirmation, mlDebug, mlInformation, mlWarning, mlError, mlFatalError, mlNone };
