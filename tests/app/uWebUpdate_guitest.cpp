// "Check For Update..." of the main window: the check on a worker thread
// while the window goes on answering.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/uCommonMenu.h"
#include "app/uFolders.h"
#include "app/uMain.h"
#include "app/uReg.h"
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
    Dir.Write(GetProjectInfo(piInternalName) + ".csv", "");
    Previous = SetPackageOpener([this](const std::string& Address) { Opened.push_back(Address); });
    Form = new TfMain(nullptr);
    AddCommonMenu(Form->MainMenu1);
  }
  void TearDown() override {
    TCloseAction action = caFree;
    Form->FormClose(action);
    ForgetCommonMenu();
    delete Form;
    SetPackageOpener(Previous);
    // The window pointed these at the scratch folder, which goes now.
    SetRegRecordFolder("");
    UpdateAddress.clear();
    UserDataDir.clear();
    AppTempDir.clear();
  }

  ScratchDir Dir;
  TfMain* Form = nullptr;
  std::vector<std::string> Opened;
  TPackageOpener Previous;
};

TEST_F(UpdateMenu, TheCheckRunsBesideTheMainWindowWithItsItemDisabled) {
  // The configured address; the test program's version is 0.0.0.0.
  LoopbackHttpServer server;
  server.Serve("/version.txt", LoopbackHttpServer::Response::Ok("2.5.0.2", true, 2000));
  UpdateAddress = server.Address();
  MainThreadPresenter presenter({ScriptedPresenter::Press("&Yes")});

  ASSERT_NE(CommonMenu.CheckForUpdate1, nullptr);
  TMenuItem& item = *CommonMenu.CheckForUpdate1;
  EXPECT_EQ(item.Parent(), Form->Help1);
  LastUpdate = 0;
  const ULONGLONG start = GetTickCount64();
  item.Click();
  EXPECT_LT(GetTickCount64() - start, 1000u);
  EXPECT_FALSE(item.Enabled());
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
  EXPECT_FALSE(item.Enabled());

  // The question came on the main thread; the item is back when it is answered.
  ASSERT_TRUE(PumpUntil([&] { return item.Enabled(); }));
  EXPECT_EQ(presenter.Shown, std::vector<std::string>{
                                 "New version '2.5.0.2' is available. Your version is ''. Do you want to download it?"});
  EXPECT_EQ(presenter.Threads, std::vector<DWORD>{GetCurrentThreadId()});
  EXPECT_EQ(Opened, std::vector<std::string>{server.Address() + GetProjectInfo(piInternalName) + ".zip"});
}

}  // namespace
