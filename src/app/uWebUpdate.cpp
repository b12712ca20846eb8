/*
 * Downloads a short version text from the update address, compares it with the running version
 * and, when the web has the newer one, asks whether to open the package address.
 * CheckForUpdateInThread moves this to a worker and fills the TCheckRun whose time limit and stop
 * token travel through CheckForUpdate and ReadWebVersion down to DownloadFile. Problems come back
 * up as false, an exception or the text "?", and CheckForUpdate is where they end.
 */
#include "app/uWebUpdate.h"

#include <utility>

#include "app/uAPI.h"
#include "app/uFolders.h"
#include "config/uProjectVersion.h"
#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uFile.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "platform/uCodePage.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"
#include "toolkit/uHttp.h"
#include "toolkit/uThread.h"

namespace {

// Shared by the checks without a lock, so SetPackageOpener belongs before the start of a check,
// not during one.
TPackageOpener PackageOpener = [](const std::string& Address) { ShellOpen(Address); };

// "Typekeeper/2.5.0.1": the program and its version, as servers log it.
const std::string& UserAgent() {
  // Built at the first call and kept; without a product version the name stands alone, with no
  // slash.
  static const std::string agent = [] {
    std::string name = GetProjectInfo(piInternalName), version = GetProjectInfo(piProductVersion);
    return version.empty() ? name : name + "/" + version;
  }();
  return agent;
}

// Thrown from the data callback to break off HttpGet when writing to the file fails. It is not a
// std::exception, so DownloadFile can turn it into false while request errors travel on.
struct TWriteFailed {};

// A failure of the check: a warning for the user who asked, the log only
// for the automatic check, which nobody is waiting for.
void ReportProblem(const TCheckRun& Run, std::string_view Text, const std::vector<std::string>& Args) {
  if (Run.Manual)
    Warning(Text, Args);
  else
    MainLogAdd("Update check: " + DisplayText(Text, Args).Text, mlWarning);
}

}  // namespace

TUpdateSource ProgramUpdateSource() {
  return {UpdateBaseAddress(UpdateAddress, GetProjectInfo(piWeb)), GetProjectInfo(piProductVersion),
          GetProjectInfo(piInternalName)};
}

bool UpdateCheckAvailable() { return !ProgramUpdateSource().Address.empty(); }

bool DownloadFile(const std::string& Address, const std::string& FileName, uint64_t MaxSize, const TCheckRun& Run) {
  MainLogAdd("Download file " + QuoteText(Address), mlDebug);
  if (FileExists(FileName) && !DeleteFileLogged(FileName)) return false;
  TFile file;
  if (!file.Open(FileName, fmRewrite, SequentialScan | NoByteOrderMark)) return false;
  try {
    // Each hop is checked against the one before it.
    std::string from = Address;
    // exchange hands over the previous hop and stores the new one: for A to B to C the checks are
    // A with B, then B with C.
    auto mayFollow = [&](const std::string& To) { return UpdateRedirectionAllowed(std::exchange(from, To), To); };
    HttpGet(Address, {UserAgent(), MaxSize, mayFollow, Run.Deadline, Run.Stop}, [&](const char* Data, size_t Size) {
      if (!file.WriteBytes(Data, static_cast<int64_t>(Size))) throw TWriteFailed();
    });
  } catch (const TWriteFailed&) {
    file.Close(false, true);
    return false;
  } catch (...) {
    file.Close(false, true);
    throw;
  }
  // The result of closing counts too: false from here makes ReadWebVersion ignore the file.
  return file.Close();
}

std::string ReadWebVersion(const std::string& BaseAddress, const TCheckRun& Run) {
  const std::string address = BaseAddress + "version.txt";
  const std::string temp = AppTempDir + "version.txt";
  std::string result, problem;
  bool cancelled = false;
  try {
    std::u16string text;
    if (DownloadFile(address, temp, MaxVersionFileSize, Run) && ReadFileToWide(temp, text))
      result = TrimBlanks(WideToText(text));
    else
      problem = Translate("Temporary file not usable");
  } catch (const EHttpTooLarge&) {
    problem = Translate("Version file too large");
  } catch (const std::exception& E) {
    problem = TrimBlanks(E.what());
    // A stop makes the request fail as well, so the token tells a cancelled check, logged as
    // information, from a real problem.
    cancelled = Run.Stop.stop_requested();
  }
  // Reached after success and failure alike, because the handlers above do not rethrow.
  if (FileExists(temp)) DeleteFileLogged(temp);
  if (problem.empty()) return result;
  if (cancelled)
    MainLogAdd("Update check cancelled: " + address, mlInformation);
  else
    ReportProblem(Run, "%1, can not receive project version from %2!", {problem, address});
  return "?";
}

void CheckForUpdate(bool Manual, const TUpdateSource& Source) {
  TCheckRun run;
  run.Manual = Manual;
  CheckForUpdate(run, Source);
}

void CheckForUpdate(const TCheckRun& Run, const TUpdateSource& Source) {
  // The edge of the check: the start-up and the worker carry on after it.
  try {
    if (Source.Address.empty()) return;
    if (!UpdateAddressAllowed(Source.Address)) {
      ReportProblem(Run, "The update address %1 is not used: versions are read only from https:// addresses.",
                    {Source.Address});
      return;
    }
    const std::string web = ReadWebVersion(Source.Address, Run);
    // ReadWebVersion has already given the reason for "?". A stop that came after the download
    // also ends here, before a question could appear.
    if (web == "?" || Run.Stop.stop_requested()) return;
    bool readable = false;
    ParseVersion(web, &readable);
    if (!readable) {
      // A number beyond the range or below 0 would compare as some other version.
      ReportProblem(Run, "Version %1 on the web is unreadable!", {web});
      return;
    }
    switch (CompareVersions(web, Source.Current)) {
      case -1: Warning("You are using newer version %1 than version %2 on the web!", {Source.Current, web}); break;
      case 1:
        if (DialogMsg("New version %1 is available. Your version is %2. Do you want to download it?",
                      {web, Source.Current}, mlConfirmation, mbYesNo) == mbYes)
          PackageOpener(Source.Address + Source.InternalName + ".zip");
        break;
      default:
        if (Run.Manual) ShowMsg(mlInformation, "You are using the latest version %1.", {Source.Current});
    }
  } catch (const std::exception& E) {
    ExceptionMsg(E);
  }
}

void CheckForUpdateInThread(bool Manual, std::function<void()> Done, TUpdateSource Source, std::stop_token Cancel) {
  RunInThread([Manual, Done = std::move(Done), Source = std::move(Source), Cancel = std::move(Cancel)] {
    // Done runs however the check ends.
    struct TDone {
      // Refers to the lambda's own Done, which outlives this local. Declared first, the object is
      // destroyed last, after the stop callbacks are gone.
      const std::function<void()>& Work;
      ~TDone() {
        if (Work) Synchronize(Work);
      }
    } done{Done};
    // Either stop ends the download: the end of the program or the user.
    std::stop_source stop;
    // A token already stopped runs its callback right here, so a check started too late still ends
    // early. Both callbacks refer to stop and must stay declared after it.
    std::stop_callback ending(WorkersStopToken(), [&stop] { stop.request_stop(); });
    std::stop_callback cancelled(Cancel, [&stop] { stop.request_stop(); });
    const auto limit = Manual ? std::chrono::steady_clock::duration(ManualCheckLimit) : AutomaticCheckLimit;
    // The time limit counts from here, on the worker, not from the call that started it.
    CheckForUpdate(TCheckRun{Manual, std::chrono::steady_clock::now() + limit, stop.get_token()}, Source);
  });
}

TPackageOpener SetPackageOpener(TPackageOpener Opener) { return std::exchange(PackageOpener, std::move(Opener)); }
