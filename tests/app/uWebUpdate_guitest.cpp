// "Check For Update..." of the main window: the check on a worker thread
// while the window goes on answering.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/uCommonMenu.h"
#include "app/uFolders.h"
#include "app/uMain.h"
#include "app/uWebUpdate.h"
#include "config/uProjectVersion.h"
#include "config/uStart.h"
#include "files/uProjectInfo.h"
#include "support/FunctionLibraries.h"
#include "support/LoopbackHttpServer_win.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication_win.h"
#include "toolkit/uApplication.h"
#include "toolkit/uMenu.h"
#include "toolkit/uThread.h"

namespace {

// Shows messages on the main thread, as the message window does: a worker's
// message waits there for its answer.
class MainThreadPresenter : public ScriptedPresenter {
 public:
  using ScriptedPresenter::ScriptedPresenter;
  bool RunOnOwnThread(const std::function<void()>& Work) override {
    if (Application->IsMainThread()) return false;
    Synchronize(Work);
    return true;
  }
  size_t Present(size_t Index) override {
    Threads.push_back(GetCurrentThreadId());
    return ScriptedPresenter::Present(Index);
  }
  std::vector<DWORD> Threads;
};

// The main window of a user who has run the program before, its folders in
// a scratch folder, and the package opener recording what it is asked to open.
class UpdateMenu : public FunctionLibrariesTest {
 protected:
  void SetUp() override {
    TestApplication();
    UserDataDir = Dir.Path();
    AppTempDir = Dir.File("temp\\");
    CreateDirectoryA(AppTempDir.c_str(), nullptr);
    RunCount = 2;  // no first run: nothing is copied
    DefinitionsFileName = Dir.Write(GetProjectInfo(piInternalName) + ".csv", "");
    Previous = SetPackageOpener([this](const std::string& Address) { Opened.push_back(Address); });
    Form = new TfMain(nullptr);
    // The item is there only with an address to check.
    UpdateAddress = Server.Address();
    AddCommonMenu({Form->File1, Form->Options1, Form->Help1});
  }
  void TearDown() override {
    TCloseAction action = caFree;
    Form->FormClose(action);
    ForgetCommonMenu();
    delete Form;
    SetPackageOpener(Previous);
    // These pointed at the scratch folder, which goes now.
    DefinitionsFileName.clear();
    UpdateAddress.clear();
    UserDataDir.clear();
    AppTempDir.clear();
  }

  ScratchDir Dir;
  LoopbackHttpServer Server;
  TfMain* Form = nullptr;
  std::vector<std::string> Opened;
  TPackageOpener Previous;
};

TEST_F(UpdateMenu, TheCheckRunsBesideTheMainWindowAndItsItemCancelsItMeanwhile) {
  // The configured address; the test program's version is 0.0.0.0.
  LoopbackHttpServer& server = Server;
  server.Serve("/version.txt", LoopbackHttpServer::Response::Ok("2.5.0.2", true, 2000));
  MainThreadPresenter presenter({ScriptedPresenter::Press("&Yes")});

  ASSERT_NE(CommonMenu.CheckForUpdate1, nullptr);
  TMenuItem& item = *CommonMenu.CheckForUpdate1;
  EXPECT_EQ(item.Parent(), Form->Help1);
  LastUpdate = 0;
  const ULONGLONG start = GetTickCount64();
  const std::string caption = item.Caption;
  item.Click();
  EXPECT_LT(GetTickCount64() - start, 1000u);
  EXPECT_EQ(item.Caption, "Cancel Update Check");
  EXPECT_NEAR(LastUpdate, Now(), 1.0 / 24 / 60);

  // While the server takes its time, the window answers at once.
  std::atomic<bool> answered = false;
  std::thread caller([&, window = Form->Handle()] {
    DWORD_PTR result = 0;
    answered = SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
  });
  EXPECT_TRUE(PumpUntil([&] { return answered.load(); }, std::chrono::milliseconds(1500)));
  caller.join();
  EXPECT_TRUE(presenter.Shown.empty());
  EXPECT_EQ(item.Caption, "Cancel Update Check");

  // The question came on the main thread; the item is back when it is answered.
  ASSERT_TRUE(PumpUntil([&] { return item.Caption == caption; }));
  EXPECT_TRUE(item.Enabled());
  EXPECT_EQ(
      presenter.Shown,
      std::vector<std::string>{"New version '2.5.0.2' is available. Your version is ''. Do you want to download it?"});
  EXPECT_EQ(presenter.Threads, std::vector<DWORD>{GetCurrentThreadId()});
  EXPECT_EQ(Opened, std::vector<std::string>{server.Address() + GetProjectInfo(piInternalName) + ".zip"});
}

// A server that accepts and then says nothing: the user cancels the manual
// check with its item, or ends the program, and neither waits for the
// server's time-outs.
TEST_F(UpdateMenu, ACheckWaitingForASilentServerEndsWhenCancelledOrWhenTheProgramEnds) {
  Server.Serve("/version.txt", LoopbackHttpServer::Response::Silence());
  MainThreadPresenter presenter;
  TMenuItem& item = *CommonMenu.CheckForUpdate1;
  const std::string caption = item.Caption;

  item.Click();
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  item.Click();                  // "Cancel Update Check"
  EXPECT_FALSE(item.Enabled());  // until the check has ended
  EXPECT_TRUE(PumpUntil([&] { return item.Caption == caption && item.Enabled(); }, std::chrono::seconds(5)));
  EXPECT_EQ(presenter.Shown, std::vector<std::string>{});

  // The automatic check, at the end of the program: the worker is asked to
  // stop and waited for; what it hands over after that never runs.
  std::atomic<bool> done = false;
  CheckForUpdateInThread(false, [&] { done = true; });
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  const ULONGLONG start = GetTickCount64();
  EXPECT_TRUE(EndWorkers(5000));
  EXPECT_LT(GetTickCount64() - start, 5000u);
  EXPECT_FALSE(done);
  EXPECT_FALSE(Synchronize([] {}));
  RestartWorkers();
  EXPECT_EQ(presenter.Shown, std::vector<std::string>{});
}

}  // namespace
