#include "app/uAPI.h"

#include <windows.h>
#include <shellapi.h>

#include "app/uFolders.h"
#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "toolkit/uThread.h"

namespace {

class TShellExecute : public TNewThread {
 public:
  TShellExecute(std::string FileName, std::string Parameters)
      : FFileName(std::move(FileName)), FParameters(std::move(Parameters)) {}

 protected:
  void Execute() override {
    for (;;) {
      std::string file = "\"" + ExpandEnvVars(FFileName) + "\"";
      auto result = reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", file.c_str(),
                                                              FParameters.empty() ? nullptr : FParameters.c_str(),
                                                              nullptr, SW_SHOWNORMAL));
      if (result > 32) return;
      // Only the main thread asks; once the program is ending nobody can
      // answer, and the failure is only logged.
      const auto code = static_cast<uint32_t>(ShellResultToErrorCode(result));
      bool retry = false;
      if (!Synchronize([&] { retry = IOErrorRetry(FFileName, code); }))
        MainLogAdd(ErrorCodeToStr(code) + ": " + FFileName, mlError);
      if (!retry) return;
    }
  }

 private:
  std::string FFileName;
  std::string FParameters;
};

}  // namespace

unsigned long ShellResultToErrorCode(intptr_t Result) {
  switch (Result) {
    case 0: return ERROR_OUTOFMEMORY;
    case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY: return ERROR_DDE_FAIL;
    case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
    default: return static_cast<unsigned long>(Result);  // file or path not found, access denied, bad format ...
  }
}

void ShellOpen(const std::string& FileName, const std::string& Parameters) {
  MainLogAdd("ShellExecute " + FileName + " " + Parameters, mlDebug);
  (new TShellExecute(FileName, Parameters))->Start();
}

std::string LocalHomepageFileName() { return ExeDir + "ReadMe\\index.html"; }

void OpenLocalHomepage() { ShellOpen(LocalHomepageFileName()); }

void OpenWebHomepage() { ShellOpen(GetProjectInfo(piWeb)); }
