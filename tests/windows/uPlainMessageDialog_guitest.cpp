/*
 * Puts up real message dialogs and checks both the returned answer and the one recorded in
 * MessageList. The call blocks the test thread, so a helper thread started beforehand finds the
 * window by caption and posts the click.
 */
#include "windows/uPlainMessageDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Presses a button of the dialog with that caption once it is on screen.
class Clicker {
 public:
  Clicker(const char* Caption, int ButtonIndex)
      : Worker([this, Caption, ButtonIndex] {
          // Gives up after 500 tries 20 ms apart, about ten seconds.
          for (int i = 0; i < 500 && !Stop; ++i) {
            if (HWND dialog = FindWindowA(MAKEINTATOM(32770), Caption)) {
              Found = true;
              // Index 1 posts command 1001, which the first test expects back as mbNo.
              PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(1000 + ButtonIndex, BN_CLICKED), 0);
              return;
            }
            Sleep(20);
          }
        }) {}
  ~Clicker() {
    // Set before the join, which would otherwise wait out the remaining tries.
    Stop = true;
    Worker.join();
  }
  std::atomic<bool> Found{false};

 private:
  std::atomic<bool> Stop{false};
  // Declared last: the thread starts during construction and uses both flags.
  std::thread Worker;
};

class PlainPresenter : public ::testing::Test {
 protected:
  PlainPresenter() {
    MessageList.clear();
    Previous = SetMessagePresenter(&Presenter);
  }
  ~PlainPresenter() override {
    SetMessagePresenter(Previous);
    MessageList.clear();
  }
  TPlainMessagePresenter Presenter;
  TMessagePresenter* Previous;
};

TEST_F(PlainPresenter, TheChosenButtonIsTheAnswer) {
  TDlgButton answer;
  {
    Clicker click("Warning", 1);
    answer = DialogMsg("Replace %1?", {"a.txt"}, mlWarning, {mbYes, mbNo});
    EXPECT_TRUE(click.Found);
  }
  EXPECT_EQ(answer, mbNo);
  ASSERT_EQ(MessageList.size(), 1u);
  EXPECT_EQ(MessageList[0].Answer, 1);
  EXPECT_FALSE(Presenter.Visible());
}

TEST_F(PlainPresenter, ClosesByItselfWhenTheTimeRunsOut) {
  EXPECT_EQ(MessageDialog("Nobody answers", {}, false, mlInformation, {"OK"}, 1), -1);
  EXPECT_EQ(MessageList[0].Answer, -1);
}

}  // namespace
