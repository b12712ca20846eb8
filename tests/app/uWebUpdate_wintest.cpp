// The update check against a real HTTP server on this computer.
#include "app/uWebUpdate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stop_token>
#include <thread>

#include "app/uFolders.h"
#include "files/uProjectInfo.h"
#include "support/FunctionLibraries.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer_win.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

using Response = LoopbackHttpServer::Response;

// The check with its temporary folder in a scratch folder and the package
// opener recording what it is asked to open.
class WebUpdate : public FunctionLibrariesTest {
 protected:
  // The temporary folder and the package opener are global to the program, so the fixture
  // redirects both before a check runs and keeps the old opener for the destructor. The opener
  // only records the address, so no test opens a package.
  WebUpdate() {
    AppTempDir = Temp.Path();
    Previous = SetPackageOpener([this](const std::string& Address) { Opened.push_back(Address); });
  }
  // This body runs before the members are destroyed, so the opener that captures this fixture is
  // taken out while Opened still exists.
  ~WebUpdate() override {
    SetPackageOpener(Previous);
    AppTempDir.clear();
  }
  // Whatever the check did, it left no file behind.
  void ExpectNoFileLeft() { EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(Temp.Path()))) << Temp.Path(); }

  ScratchDir Temp;
  LoopbackHttpServer Server;
  std::vector<std::string> Opened;
  TPackageOpener Previous;
};

// Builds the expected question in full. The tests compare whole messages, so a change of its
// wording in the program has to be made here too.
std::string Question(const std::string& Web, const std::string& Current) {
  return "New version '" + Web + "' is available. Your version is '" + Current + "'. Do you want to download it?";
}

TEST_F(WebUpdate, ComparesTheVersionFileWithTheRunningVersion) {
  const std::string latest = "You are using the latest version '2.5.0.1'.";
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* Name;
    std::string Published;  // the version file's content
    bool Manual;
    std::vector<ScriptedPresenter::Step> Answers;
    std::vector<std::string> Shown;
    bool Opens;
  } cases[] = {
      {"same version, silent", "2.5.0.1\r\n", false, {}, {}, false},
      {"same version, manual", "2.5.0.1\r\n", true, {}, {latest}, false},
      {"higher build, No",
       "2.5.0.2",
       false,
       {ScriptedPresenter::Press("&No")},
       {Question("2.5.0.2", "2.5.0.1")},
       false},
      {"higher build, Yes",
       "2.5.0.2",
       true,
       {ScriptedPresenter::Press("&Yes")},
       {Question("2.5.0.2", "2.5.0.1")},
       true},
      {"question unanswered",
       "3.0.0.0",
       false,
       {ScriptedPresenter::TimeOut()},
       {Question("3.0.0.0", "2.5.0.1")},
       false},
      {"lower minor, higher build",
       "2.4.0.9",
       false,
       {},
       {"You are using newer version '2.5.0.1' than version '2.4.0.9' on the web!"},
       false},
      {"unreadable", "<html>", true, {}, {"Version '<html>' on the web is unreadable!"}, false},
      // Numbers beyond the range or below 0 would compare as some other version.
      {"beyond the range",
       "99999999999999999999999999.0.0.1",
       true,
       {},
       {"Version '99999999999999999999999999.0.0.1' on the web is unreadable!"},
       false},
      {"negative", "2.-5.0.1", true, {}, {"Version '2.-5.0.1' on the web is unreadable!"}, false},
      {"unreadable, silent", "2.5.?", false, {}, {}, false},
      {"UTF-8 mark", bom + "2.5.0.1", true, {}, {latest}, false},
      {"UTF-8 mark, newer",
       bom + "2.5.0.3+rc1\n",
       false,
       {ScriptedPresenter::Press("&No")},
       {Question("2.5.0.3+rc1", "2.5.0.1")},
       false},
      {"64 KiB exactly", "2.5.0.1" + std::string(MaxVersionFileSize - 7, ' '), true, {}, {latest}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptedPresenter presenter(c.Answers);
    // The opener appends to this list, so an address left from the row before would fail the
    // comparison below.
    Opened.clear();
    Server.Serve("/tk/version.txt", Response::Ok(c.Published));
    // The third value names the package: the base address, this name and ".zip" make the address
    // that is opened after Yes.
    CheckForUpdate(c.Manual, {Server.Address() + "tk/", "2.5.0.1", "Typekeeper"});
    EXPECT_EQ(presenter.Shown, c.Shown);
    EXPECT_EQ(Opened,
              c.Opens ? std::vector<std::string>{Server.Address() + "tk/Typekeeper.zip"} : std::vector<std::string>{});
    ExpectNoFileLeft();
  }
  // The program names itself to the server.
  const std::string agent = "\r\nUser-Agent: " + GetProjectInfo(piInternalName);
  // The line break in front of the searched text makes it match only at the start of a header
  // line. Only the beginning of the value is compared, so more may follow the name.
  for (const std::string& head : Server.Requests()) EXPECT_NE(head.find(agent), std::string::npos) << head;
}

TEST_F(WebUpdate, AVersionFileThatCannotBeHadIsReportedWithItsAddress) {
  // One byte over the limit, the counterpart of the row above that is still read at exactly the
  // limit.
  const std::string tooLarge(MaxVersionFileSize + 1, '1');
  Server.Serve("/moved/version.txt", Response::Ok("2.5.0.1"));
  // This redirection gives a path only, the next one a full address, and the chain from twice over
  // redirected to moved needs both forms to be followed.
  Server.Serve("/redirected/version.txt", Response::Redirect(302, "/moved/version.txt"));
  Server.Serve("/twice/version.txt", Response::Redirect(301, Server.Address() + "redirected/version.txt"));
  // The target lies in a range reserved for documentation, so no real computer is meant by it.
  Server.Serve("/to-plain-http/version.txt", Response::Redirect(302, "http://192.0.2.1/version.txt"));
  Server.Serve("/large/version.txt", Response::Ok(tooLarge));
  // The same body sent without announcing its length, so the limit has to hold while the data
  // comes in as well.
  Server.Serve("/large-unannounced/version.txt", Response::Ok(tooLarge, false));
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/";
  // Base is the folder address, to which the check itself adds "version.txt". It ends with a slash
  // for that reason.
  const struct {
    const char* Name;
    std::string Base;
    std::string Problem;  // %1 of the warning; "" for no warning
  } cases[] = {
      {"redirected twice", Server.Address() + "twice/", ""},
      {"not found", Server.Address() + "missing/", "404 Not Found"},
      {"redirected to plain http", Server.Address() + "to-plain-http/",
       "Redirection to http://192.0.2.1/version.txt refused"},
      {"too large", Server.Address() + "large/", "Version file too large"},
      {"too large, no length", Server.Address() + "large-unannounced/", "Version file too large"},
      {"connection refused", refused, "Error Code 12029"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptedPresenter presenter;
    // An old file from a check that was cut short is no answer.
    Temp.Write("version.txt", "9.9.9.9");
    const std::string version = ReadWebVersion(c.Base);
    if (c.Problem.empty()) {
      EXPECT_EQ(version, "2.5.0.1");
      EXPECT_EQ(presenter.Shown, std::vector<std::string>{});
    } else {
      EXPECT_EQ(version, "?");
      // An assertion that ends the test here, because the next lines index the first entry.
      ASSERT_EQ(presenter.Shown.size(), 1u);
      const std::string& shown = presenter.Shown[0];
      // Searching backwards from position 0 can only match at the start. Start and end of the
      // message are checked apart, so an error code may be followed by a description of any
      // wording.
      EXPECT_EQ(shown.rfind("'" + c.Problem, 0), 0u) << shown;
      EXPECT_TRUE(shown.ends_with("', can not receive project version from '" + c.Base + "version.txt'!")) << shown;
      EXPECT_EQ(presenter.ShownRecords[0].Level, mlWarning);
    }
    // The old file written above has to be gone as well, even where the connection was refused and
    // nothing was received.
    ExpectNoFileLeft();
  }
  // The refused redirection was never asked for.
  for (const std::string& head : Server.Requests()) EXPECT_EQ(head.find("192.0.2.1"), std::string::npos) << head;
}

TEST_F(WebUpdate, AnUnwritableTemporaryFolderEndsTheCheckWithTheWarning) {
  Server.Serve("/version.txt", Response::Ok("2.5.0.2"));
  // The folder is never created, so the check cannot put its temporary file there, although the
  // server would offer a newer version.
  AppTempDir = Temp.File("missing\\");
  ScriptedPresenter presenter;  // the file question is answered with Ignore
  CheckForUpdate(true, {Server.Address(), "2.5.0.1", "Typekeeper"});
  // Taking the last element of an empty list is undefined, so the test must stop here if nothing
  // was shown.
  ASSERT_FALSE(presenter.Shown.empty());
  // Only the last message is compared, since the question about the file comes before it.
  EXPECT_EQ(presenter.Shown.back(),
            "'Temporary file not usable', can not receive project version from '" + Server.Address() + "version.txt'!");
  EXPECT_EQ(Opened, std::vector<std::string>{});
  ExpectNoFileLeft();
}

TEST_F(WebUpdate, APlainHttpAddressOfAnotherComputerIsNotAsked) {
  ScriptedPresenter presenter;
  // The local server has a newer version ready, so a request that went there by mistake would show
  // up in its list. Its own plain http address is accepted in the other tests; the rule refuses
  // other computers.
  Server.Serve("/version.txt", Response::Ok("2.5.0.2"));
  // A plain http address of another computer; a server there is never asked.
  CheckForUpdate(true, {"http://192.0.2.1/tk/", "2.5.0.1", "Typekeeper"});
  EXPECT_EQ(presenter.Shown, std::vector<std::string>{"The update address 'http://192.0.2.1/tk/' is not used: "
                                                      "versions are read only from https:// addresses."});
  // No request at all: the address is refused before anything is sent.
  EXPECT_EQ(Server.Requests(), std::vector<std::string>{});
  ExpectNoFileLeft();
}

// The automatic check: nobody waits for it, so what goes wrong is only
// logged, and a server that holds the connection cannot hold the check past
// its deadline.
TEST_F(WebUpdate, TheSilentCheckLogsItsFailuresAndEndsByItsDeadline) {
  // Three ways to keep a connection busy without ever completing an answer. In the last two data
  // keeps arriving, so a time-out on a single receive would not end them.
  Server.Serve("/silent/version.txt", Response::Silence());
  Server.Serve("/trickle/version.txt", Response::Trickle(200));
  Server.Serve("/chunks/version.txt", Response::EndlessChunked());
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/";
  const struct {
    const char* Name;
    std::string Base;
  } cases[] = {
      {"accepts and never answers", Server.Address() + "silent/"},
      {"a byte now and then", Server.Address() + "trickle/"},
      {"endless chunks", Server.Address() + "chunks/"},
      {"connection refused", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptedPresenter presenter;
    LogCapture log;
    // Manual is switched off so that the failure goes to the log and not to the presenter. The
    // deadline is a point in time, not a duration, so each row needs a new run with its own 2
    // seconds.
    TCheckRun run;
    run.Manual = false;
    run.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadWebVersion(c.Base, run), "?");
    // Each receive alone may take 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(presenter.Shown, std::vector<std::string>{});
    // The capture is made anew for each row, and the address in the text ties the entry to this
    // row.
    EXPECT_NE(log.Text().find("can not receive project version from '" + c.Base + "version.txt'!"), std::string::npos)
        << log.Text();
    ExpectNoFileLeft();
  }
}

TEST_F(WebUpdate, AStopEndsTheCheckWhileTheServerSaysNothing) {
  Server.Serve("/version.txt", Response::Silence());
  ScriptedPresenter presenter;
  std::stop_source stop;
  TCheckRun run;  // the manual form, which would warn
  run.Stop = stop.get_token();
  // CheckForUpdate keeps this thread until it ends, so the stop has to come from another one. The
  // half second lets the check reach the waiting server first.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  CheckForUpdate(run, {Server.Address(), "2.5.0.1", "Typekeeper"});
  // The thread uses the local stop source by reference and must be joined before that goes.
  // Leaving the test with it still joinable would terminate the program, so no assertion that
  // returns early may stand above this line.
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // Stopped on purpose: nothing to tell.
  EXPECT_EQ(presenter.Shown, std::vector<std::string>{});
  ExpectNoFileLeft();
}

}  // namespace
