#pragma once
// The check for a newer version on the program's web site: the version file
// there is compared with the running version, and a newer one is offered
// for download in the browser. Nothing is installed by the program itself.
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <stop_token>
#include <string>

// The version file is a few bytes; a larger one is not read.
constexpr uint64_t MaxVersionFileSize = 64 * 1024;
// The whole automatic check at start-up, and the manual one, end by then.
constexpr std::chrono::seconds AutomaticCheckLimit{10};
constexpr std::chrono::seconds ManualCheckLimit{60};

// What a check compares, and where it looks.
struct TUpdateSource {
  std::string Address;       // ends with "/"; holds "version.txt" and the package; "" for none
  std::string Current;       // the running version
  std::string InternalName;  // the package is InternalName + ".zip"
};
// The running program's: its web address or the configured UpdateAddress,
// its product version and internal name. Call it on the main thread.
TUpdateSource ProgramUpdateSource();
// The program has an address to look for updates at: a build without a web
// address, and no UpdateAddress configured, checks nothing.
bool UpdateCheckAvailable();

// How a check runs. The silent form (the automatic check) only logs what
// went wrong; the manual form says it. Stop (the end of the program, or the
// user) and Deadline end the download early.
struct TCheckRun {
  bool Manual = true;
  std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::time_point::max();
  std::stop_token Stop;
};

// Logs the address, deletes an old FileName and writes the body of a GET of
// Address into it. A redirection is followed only to an address the update
// check may use. Failures of the request raise EHttpError (EHttpTooLarge
// beyond MaxSize, EHttpCancelled after a stop) and leave no file; false when
// the file itself could not be deleted or written (asked about by the file
// functions).
bool DownloadFile(const std::string& Address, const std::string& FileName,
                  uint64_t MaxSize = std::numeric_limits<uint64_t>::max(), const TCheckRun& Run = {});
// The text of BaseAddress + "version.txt" without the blanks around it, read
// through AppTempDir + "version.txt", which never remains; "?" after a
// warning saying why it could not be had (logged only in the silent form,
// and not at all after a stop).
std::string ReadWebVersion(const std::string& BaseAddress, const TCheckRun& Run = {});

// The whole check. The silent form says nothing when the version is the
// latest. Reports and returns on any failure.
void CheckForUpdate(const TCheckRun& Run, const TUpdateSource& Source);
void CheckForUpdate(bool Manual, const TUpdateSource& Source);
// The check on a worker thread of its own, with the time limit of its form;
// returns at once. Its messages and questions are shown on the main thread,
// and Done runs there when the check has ended, however it ended. The end
// of the program stops it (EndWorkers), as does Cancel when given.
void CheckForUpdateInThread(bool Manual, std::function<void()> Done, TUpdateSource Source = ProgramUpdateSource(),
                            std::stop_token Cancel = {});

// Opens the package address in the browser (ShellOpen). Tests install their
// own opener; returns the previous one.
using TPackageOpener = std::function<void(const std::string& Address)>;
TPackageOpener SetPackageOpener(TPackageOpener Opener);
