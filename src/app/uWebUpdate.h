#pragma once
// The check for a newer version on the program's web site: the version file
// there is compared with the running version, and a newer one is offered
// for download in the browser. Nothing is installed by the program itself.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

// The version file is a few bytes; a larger one is not read.
constexpr uint64_t MaxVersionFileSize = 64 * 1024;

// What a check compares, and where it looks.
struct TUpdateSource {
  std::string Address;       // ends with "/"; holds "version.txt" and the package
  std::string Current;       // the running version
  std::string InternalName;  // the package is InternalName + ".zip"
};
// The running program's: its web address or the configured UpdateAddress,
// its product version and internal name. Call it on the main thread.
TUpdateSource ProgramUpdateSource();

// Logs the address, deletes an old FileName and writes the body of a GET of
// Address into it. A redirection is followed only to an address the update
// check may use. Failures of the request raise EHttpError (EHttpTooLarge
// beyond MaxSize) and leave no file; false when the file itself could not
// be deleted or written (asked about by the file functions).
bool DownloadFile(const std::string& Address, const std::string& FileName,
                  uint64_t MaxSize = std::numeric_limits<uint64_t>::max());
// The text of BaseAddress + "version.txt" without the blanks around it, read
// through AppTempDir + "version.txt", which never remains; "?" after a
// warning saying why it could not be had.
std::string ReadWebVersion(const std::string& BaseAddress);

// The whole check. Manual false is the silent form of the start-up: it says
// nothing when the version is the latest. Reports and returns on any failure.
void CheckForUpdate(bool Manual);
void CheckForUpdate(bool Manual, const TUpdateSource& Source);
// The manual check on a worker thread of its own; returns at once. Its
// messages and questions are shown on the main thread, and Done runs there
// when the check has ended, however it ended.
void CheckForUpdateInThread(std::function<void()> Done, TUpdateSource Source = ProgramUpdateSource());

// Opens the package address in the browser (ShellOpen). Tests install their
// own opener; returns the previous one.
using TPackageOpener = std::function<void(const std::string& Address)>;
TPackageOpener SetPackageOpener(TPackageOpener Opener);
