// The message window as the user meets it: the main thread shows a message
// and sits in the window's modal loop, while a script on another thread
// looks at the window (on the main thread, through the synchronised call)
// and posts input to its controls, which the loop takes like typed keys and
// mouse clicks.
#include "windows/fMsgDlg.h"

#include <windows.h>

#include <richedit.h>  // after windows.h

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/uDictionary.h"
#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uDLabel.h"
#include "kit/uDWinControl.h"
#include "parser/uFunctions.h"
#include "support/TestApplication_win.h"
#include "text/uTranslate.h"
#include "toolkit/uApplication.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uForm.h"
#include "toolkit/uMonitor.h"
#include "toolkit/uRichEdit.h"
#include "toolkit/uThread.h"

namespace {

using namespace std::chrono_literals;

// A script that drives the window from a worker thread.
class Script {
 public:
  // The thread starts inside this initializer and uses Finished and Failure at once, so Worker has
  // to stay the last member: the others are then constructed before it runs.
  explicit Script(std::function<void(Script&)> Body)
      : Worker([this, Body = std::move(Body)] {
          // A script is built before its message is raised, because raising it holds the main
          // thread. The worker therefore has to wait here for the window, and Body is skipped if
          // it does not appear within ten seconds.
          if (WaitFor([] { return MessageWindow() != nullptr && MessageWindow()->Visible(); }))
            Body(*this);
          else
            Failure = "the message window did not come up";
          Finished = true;
        }) {}
  // The script may still be asking the main thread something when the
  // window has closed: keep answering until it is done, or both would wait.
  ~Script() {
    // Tests put the script in an inner block so that this runs before they check what it recorded.
    // After the join, the plain variables written by the worker can be read without a lock.
    PumpUntil([this] { return Finished.load(); }, std::chrono::seconds(60));
    Worker.join();
  }

  // Runs Look on the main thread and returns its result.
  template <class F>
  auto OnMain(F Look) {
    // The result is created first and filled in by the call, so Look must return a
    // default-constructible value and not void. That is why lambdas that only record things end
    // with "return 0".
    decltype(Look()) result{};
    Synchronize([&] { result = Look(); });
    return result;
  }
  // The reference holds only while the window is open, as MessageWindow() is null after it closes.
  // A script that outlives one window has to ask again.
  TfMsgDlg& Window() {
    return *OnMain([] { return MessageWindow(); });
  }
  // Polls Condition on the main thread until it holds; false on time-out.
  bool WaitFor(const std::function<bool()>& Condition, std::chrono::milliseconds TimeOut = 10s) {
    // The condition is tested before the clock, so it is tried at least once even with a time-out
    // of zero. The sleep between tries leaves the main thread free to take the posted input that
    // should make the condition true.
    auto end = std::chrono::steady_clock::now() + TimeOut;
    while (!OnMain(Condition)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  // Posting returns before the click is handled. A script that depends on its effect must follow
  // with WaitFor; posts that merely need to stay in order can follow directly. The point (4, 4) is
  // in the control's own client coordinates.
  void Click(const TWinControl* Control) {
    HWND wnd = OnMain([Control] { return Control->Handle(); });
    PostMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  }
  // A key down (and up) at the control with the focus, where typed keys go.
  void Key(UINT Vk, bool Down = true) {
    // GetFocus answers for the calling thread's own message queue, so asked from the worker it
    // would not find the window's control.
    HWND focus = OnMain([] { return GetFocus(); });
    // The last argument is the key data Windows sends: a repeat count of 1, and for the release
    // also the top two bits, "was down" and "is being released".
    PostMessageA(focus, Down ? WM_KEYDOWN : WM_KEYUP, Vk, Down ? 1 : 0xC0000001);
  }
  // The focus is looked up again for the release, since the key down may already have moved it.
  void Press(UINT Vk) {
    Key(Vk, true);
    Key(Vk, false);
  }
  std::string Caption(const TDButton* Button) {
    return OnMain([Button] { return Button->Caption(); });
  }

  // Set by the worker as its last step and polled by the main thread in the destructor, hence
  // atomic.
  std::atomic<bool> Finished{false};
  // Stays empty unless the window failed to come up, in which case Body never ran and the test's
  // other checks mean little.
  std::string Failure;

 private:
  std::thread Worker;
};

class MessageWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    StartFunctions();  // the index field reads expressions
    // The message list and the answer mode are global. Records left by another test would shift
    // the indexes checked here, such as MessageList[0], and a kept answer mode could answer a
    // message without showing a window.
    MessageList.clear();
    AnswerMode = 0;
    Previous = SetMessagePresenter(&Presenter);
  }
  void TearDown() override {
    // The fixture's presenter is destroyed with the fixture, so the previous one has to be back in
    // place before that.
    SetMessagePresenter(Previous);
    MessageList.clear();
    AnswerMode = 0;
  }
  // Design pixels on this screen.
  static int Px(int Design) { return ScaleToScreen(Design); }
  // Measured in the message font itself, so that the expected memo height follows the font and
  // scaling of the machine running the test.
  static int TextHeight() {
    TCanvas canvas;
    canvas.Font.AssignHandle(MessageFont());
    return canvas.TextHeight("W");
  }

  TMessageWindowPresenter Presenter;
  TMessagePresenter* Previous = nullptr;
};

TEST_F(MessageWindowTest, OneLineMessageKeepsTheDesignWidthAndThreeLinesAndEnterPressesTheFirstButton) {
  RECT client{};
  int memoHeight = 0;
  std::string caption, created, timeLeft;
  bool focusOnFirst = false;
  int32_t answer;
  {
    Script script([&](Script& s) {
      TfMsgDlg& w = s.Window();
      // Everything is read in one call on the main thread, so the values belong to the same moment
      // and no message is handled between them.
      s.OnMain([&] {
        GetClientRect(w.Handle(), &client);
        memoHeight = w.MemoMsg->BoundsRect().Height();
        caption = w.Caption();
        created = w.PanelCreated->Caption();
        timeLeft = w.PanelTimeLeft->Caption();
        focusOnFirst = GetFocus() == w.Buttons[0]->Handle();
        return 0;
      });
      s.Press(VK_RETURN);
    });
    // Blocks in the modal loop until the script's Enter arrives. The result is the index of the
    // pressed button, here 0 for "OK".
    answer = MessageDialog("Short.", {}, false, mlWarning, {"OK", "Cancel"}, 15);
    EXPECT_EQ(script.Failure, "");
  }
  EXPECT_EQ(answer, 0);
  // 280 + 153 + 8 gives 441 design pixels, the least width of the client area; the long message
  // below is measured against the same number.
  EXPECT_GE(client.right, Px(280 + 153 + 8));
  // One line of text still gets the height of three, plus 6 pixels that are not scaled.
  EXPECT_EQ(memoHeight, 3 * TextHeight() + 6);
  EXPECT_EQ(caption, "Warning");
  EXPECT_FALSE(created.empty());
  // The countdown of 15 s has already begun when the script looks, and fractions of a second are
  // dropped: 14.9 s left shows as "0:14".
  EXPECT_EQ(timeLeft, "0:14");
  EXPECT_TRUE(focusOnFirst);
  EXPECT_EQ(MessageWindow(), nullptr);
}

TEST_F(MessageWindowTest, LongMessageIsCappedToTheWorkAreaWithAScrollBarAndEscapePressesTheLastButton) {
  std::string text;
  // Two hundred lines are meant to be taller than the screen, so that the height has to be cut and
  // the text scrolled.
  for (int i = 1; i <= 200; ++i) text += "Line " + std::to_string(i) + "\n";
  RECT window{};
  TRect work;
  bool scroll = false;
  int clientWidth = 0;
  int32_t answer;
  {
    Script script([&](Script& s) {
      TfMsgDlg& w = s.Window();
      s.OnMain([&] {
        GetWindowRect(w.Handle(), &window);
        work = WorkAreaOf(w.Handle());
        scroll = GetWindowLongA(w.MemoMsg->Handle(), GWL_STYLE) & WS_VSCROLL;
        RECT c{};
        GetClientRect(w.Handle(), &c);
        clientWidth = c.right;
        return 0;
      });
      s.Press(VK_ESCAPE);
    });
    answer = MessageDialog(text, {}, false, mlInformation, {"OK", "Cancel"}, 15);
    EXPECT_EQ(script.Failure, "");
  }
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(scroll);
  EXPECT_LE(window.bottom - window.top, work.Height());
  // With the scroll bar, the client area has to be at least 20 design pixels wider than the 441 of
  // a short message.
  EXPECT_GE(clientWidth, Px(441) + Px(20));
}

TEST_F(MessageWindowTest, ArgumentsAreBoldAndEachInItsOwnColour) {
  std::string shown;
  int lines = 0;
  // The starting values are the opposite of what is expected, so a script that never looked makes
  // the checks fail.
  bool scroll = true;
  bool firstBold = false, quoteBold = true;
  COLORREF first = 0, second = 0;
  {
    Script script([&](Script& s) {
      TfMsgDlg& w = s.Window();
      s.OnMain([&] {
        HWND memo = w.MemoMsg->Handle();
        shown = w.MemoMsg->Text();
        lines = static_cast<int>(SendMessageA(memo, EM_GETLINECOUNT, 0, 0));
        scroll = GetWindowLongA(memo, GWL_STYLE) & WS_VSCROLL;
        // Selects the one character at At and asks the rich edit for the format of the selection,
        // which moves the memo's selection as a side effect. The control tells the version of the
        // structure by cbSize, so it must be set before the call.
        auto formatAt = [memo](int At) {
          CHARRANGE r{At, At + 1};
          SendMessageA(memo, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
          CHARFORMAT2A f{};
          f.cbSize = sizeof f;
          SendMessageA(memo, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
          return f;
        };
        // Offsets found in the text serve as character positions in the control because the
        // message has no line breaks. Position a - 1 is the quote before the first argument, which
        // must not be bold.
        const int a = static_cast<int>(shown.find("C:\\")), b = static_cast<int>(shown.find("second"));
        firstBold = formatAt(a).dwEffects & CFE_BOLD;
        quoteBold = formatAt(a - 1).dwEffects & CFE_BOLD;
        first = formatAt(a).crTextColor;
        second = formatAt(b).crTextColor;
        return 0;
      });
      s.Press(VK_RETURN);
    });
    Warning("Forcing close of file %1 and %2 with a line long enough to widen the window.",
            {"C:\\Users\\Public\\Typekeeper\\x.txt", "second"});
  }
  EXPECT_EQ(shown,
            "Forcing close of file 'C:\\Users\\Public\\Typekeeper\\x.txt' and 'second' with a line long "
            "enough to widen the window.");
  // The window is wide enough for the line with its bold arguments.
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(scroll);
  EXPECT_TRUE(firstBold);
  EXPECT_FALSE(quoteBold);
  EXPECT_NE(first, second);
  EXPECT_GT(GetRValue(first), GetBValue(first));  // the first argument is reddish
}

TEST_F(MessageWindowTest, ShiftTurnsTheWindowButtonsIntoNeverShowAndTerminate) {
  std::string held[2], released[2];
  {
    Script script([&](Script& s) {
      TfMsgDlg& w = s.Window();
      s.Key(VK_SHIFT, true);
      // The key is only posted, so the captions may not be read until the window has taken it. The
      // same holds for the release below; a wait that times out shows up as a wrong caption.
      s.WaitFor([&] { return w.ShiftMode; });
      held[0] = s.Caption(w.ButtonAll);
      held[1] = s.Caption(w.ButtonExit);
      s.Key(VK_SHIFT, false);
      s.WaitFor([&] { return !w.ShiftMode; });
      released[0] = s.Caption(w.ButtonAll);
      released[1] = s.Caption(w.ButtonExit);
      s.Press(VK_RETURN);
    });
    Information("Hold Shift.");
  }
  EXPECT_EQ(held[0], "Never Show");
  EXPECT_EQ(held[1], "Terminate");
  EXPECT_EQ(released[0], "Use Answer for All");
  EXPECT_EQ(released[1], "Close Program");
}

TEST_F(MessageWindowTest, UseAnswerForAllAnswersTheSameFormatTextWithOtherArgumentsWithoutAWindow) {
  {
    Script script([&](Script& s) {
      TfMsgDlg& w = s.Window();
      s.Click(w.ButtonAll);
      // This button does not answer by itself: it stays down, and the next answer button pressed
      // gives the answer to be reused.
      s.WaitFor([&] { return w.ButtonAll->Down(); });
      s.Click(w.Buttons[1]);  // No
    });
    EXPECT_EQ(DialogMsg("Replace %1?", {"a.txt"}, mlConfirmation, mbYesNo), mbNo);
    EXPECT_EQ(script.Failure, "");
  }
  EXPECT_EQ(AnswerMode, 1);
  EXPECT_EQ(MessageList[0].UseForAll, 1);
  // No script: a window would wait for its countdown and answer Cancel.
  EXPECT_EQ(DialogMsg("Replace %1?", {"b.txt"}, mlConfirmation, mbYesNo), mbNo);
  // The second call is matched by its format text "Replace %1?", not by the filled-in text, and
  // adds no record of its own.
  EXPECT_EQ(MessageList.size(), 1u);
}

TEST_F(MessageWindowTest, MouseMovesKeepTheWindowOpenAndUnattendedItClosesWithoutAnswer) {
  bool openAfterMoves = false;
  int32_t answer;
  const auto start = std::chrono::steady_clock::now();
  {
    Script script([&](Script& s) {
      HWND form = s.OnMain([] { return MessageWindow()->Handle(); });
      // Each move starts the countdown again. The last is posted at about 3.25 s, so the window
      // closes at about 5.25 s; without the restart it would be gone after 2 s. The bound of 4.5 s
      // below leaves room for timer inaccuracy.
      for (int i = 0; i < 14; ++i) {  // 3.5 s with a countdown of 2 s
        PostMessageA(form, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        std::this_thread::sleep_for(250ms);
      }
      openAfterMoves = s.OnMain([] { return MessageWindow() != nullptr; });
    });
    answer = MessageDialog("Nobody answers.", {}, false, mlError, {"&Retry", "&Ignore"}, 2);
  }
  EXPECT_TRUE(openAfterMoves);
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(MessageList[0].Answer, -1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 4500ms);
}

TEST_F(MessageWindowTest, ClickingTheFormOrTheTimeDisplayStopsTheCountdown) {
  for (bool onTimeDisplay : {false, true}) {
    // Both rounds run within one test, between SetUp and TearDown, so the list is emptied here for
    // the second.
    MessageList.clear();
    bool stillOpen = false;
    int32_t answer;
    {
      Script script([&](Script& s) {
        TfMsgDlg& w = s.Window();
        if (onTimeDisplay) {
          s.Click(w.PanelTimeLeft);
        } else {
          HWND form = s.OnMain([&] { return w.Handle(); });
          // Posted to the form's own handle, so the click reaches the form whatever control lies
          // at that point.
          PostMessageA(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 120));
          PostMessageA(form, WM_LBUTTONUP, 0, MAKELPARAM(5, 120));
        }
        // Had the countdown run on, the window would have closed unanswered by now, with -1 as the
        // result.
        std::this_thread::sleep_for(2500ms);  // past the countdown of 1 s
        stillOpen = s.OnMain([] { return MessageWindow() != nullptr; });
        s.Click(w.Buttons[0]);
      });
      answer = MessageDialog("Click me.", {}, false, mlInformation, {"OK"}, 1);
    }
    EXPECT_TRUE(stillOpen) << onTimeDisplay;
    EXPECT_EQ(answer, 0) << onTimeDisplay;
  }
}

TEST_F(MessageWindowTest, PagingBackShowsAnAnsweredMessageWithItsAnswerAndDisabledButtons) {
  {
    // Leaves an answered record at index 0, so the message of the second script gets index 1 and
    // has something to page back to.
    Script first([](Script& s) { s.Click(s.Window().Buttons[1]); });
    EXPECT_EQ(DialogMsg("First?", {}, mlConfirmation, mbYesNo), mbNo);
  }
  // Each flag starts as the opposite of its expected value, so paging that did not happen cannot
  // pass.
  bool noDown = false, noEnabled = true, yesEnabled = true, allEnabled = true;
  std::string index, count, backToSecond;
  {
    Script second([&](Script& s) {
      TfMsgDlg& w = s.Window();
      s.Click(w.ButtonLeft);
      s.WaitFor([&] { return w.CurrentIndex == 0; });
      s.OnMain([&] {
        yesEnabled = w.Buttons[0]->Enabled();
        noDown = w.Buttons[1]->Down();
        noEnabled = w.Buttons[1]->Enabled();
        allEnabled = w.ButtonAll->Enabled();
        index = w.EditIndex->Text();
        count = w.PanelCount->Text();
        return 0;
      });
      // The number typed into the index goes to that message.
      s.OnMain([&] {
        // The field counts from 1 and takes expressions: "1+1" is message 2, which is CurrentIndex
        // 1.
        w.EditIndex->SetText("1+1");
        return 0;
      });
      s.WaitFor([&] { return w.CurrentIndex == 1; });
      backToSecond = s.OnMain([&] { return w.MemoMsg->Text(); });
      // The second message is still unanswered after the paging, so its buttons work again and Yes
      // ends the dialog.
      s.Click(w.Buttons[0]);
    });
    EXPECT_EQ(DialogMsg("Second?", {}, mlConfirmation, mbYesNo), mbYes);
  }
  EXPECT_TRUE(noDown);
  EXPECT_FALSE(noEnabled);
  EXPECT_FALSE(yesEnabled);
  EXPECT_FALSE(allEnabled);
  EXPECT_EQ(index, "1");
  EXPECT_EQ(count, "2");
  EXPECT_EQ(backToSecond, "Second?");
}

TEST_F(MessageWindowTest, AMessageRaisedWhileTheWindowIsOpenComesUpWhenTheFirstIsAnswered) {
  // Neither a button index of these messages nor the -1 for no answer, so it shows whether the
  // queued call returned at all.
  int32_t queuedAnswer = 5;
  std::string secondText;
  {
    Script script([&](Script& s) {
      TfMsgDlg& w = s.Window();
      // Runs inside the modal loop of the first message. The call has to return at once with -1
      // instead of waiting for an answer, or this script would never get to press the first
      // message's button.
      queuedAnswer = s.OnMain([] { return MessageDialog("Queued.", {}, false, mlWarning, {"OK"}, 15); });
      s.Click(w.Buttons[0]);
      s.WaitFor([&] { return w.CurrentIndex == 1; });
      secondText = s.OnMain([&] { return w.MemoMsg->Text(); });
      s.Press(VK_RETURN);
    });
    EXPECT_EQ(MessageDialog("First.", {}, false, mlWarning, {"OK"}, 15), 0);
  }
  EXPECT_EQ(queuedAnswer, -1);
  EXPECT_EQ(secondText, "Queued.");
  // The caller of the queued message already has its -1, so the later answer is found in the
  // record alone.
  EXPECT_EQ(MessageList[1].Answer, 0);
}

// An answer closes the window, whatever earlier message closed unanswered,
// and the caller gets it.
TEST_F(MessageWindowTest, AnAnswerClosesTheWindowAndReachesItsCaller) {
  // Answer is left at its default of -1, which marks a message that closed without one.
  TMessageRecord earlier;
  earlier.Text = "Closed by its countdown.";
  earlier.Buttons = {"OK"};
  earlier.TimeOut = 15;
  MessageList.push_back(earlier);
  bool closed = false;
  // Not among the Yes and No offered, so it cannot pass for a real answer.
  TDlgButton answer = mbOK;
  {
    Script script([&](Script& s) {
      TfMsgDlg& w = s.Window();
      s.Click(w.Buttons[0]);  // Yes
      closed = s.WaitFor([] { return MessageWindow() == nullptr; }, 3s);
      // If the window is still open, another click lets the dialog end, and the test fails on
      // "closed" below. The window is asked for again rather than relying on w.
      if (!closed) s.Click(s.Window().Buttons[0]);
    });
    answer = Confirmation("Reload it?", mbYesNo);
    EXPECT_EQ(script.Failure, "");
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(answer, mbYes);
  EXPECT_EQ(MessageList[0].Answer, -1);
}

// Typing a number into the index field keeps what was typed.
TEST_F(MessageWindowTest, TypingAnIndexGoesToThatMessage) {
  // Eleven records before the real message make it number 12. With two-digit numbers in the list,
  // the first digit typed is already a valid index, which is the case under test.
  for (int i = 1; i <= 11; ++i) {
    TMessageRecord record;
    record.Text = "Message " + std::to_string(i) + ".";
    // Marked as answered, so that only the twelfth message is waiting for a button.
    record.Answer = 0;
    record.Buttons = {"OK"};
    MessageList.push_back(record);
  }
  std::string typed, shown;
  {
    Script script([&](Script& s) {
      TfMsgDlg& w = s.Window();
      HWND edit = s.OnMain([&] {
        SetFocus(w.EditIndex->Handle());
        // Selects the whole field, so that the first digit replaces the "12" in it.
        SendMessageA(w.EditIndex->Handle(), EM_SETSEL, 0, -1);
        return w.EditIndex->Handle();
      });
      PostMessageA(edit, WM_CHAR, '1', 1);
      s.WaitFor([&] { return w.CurrentIndex == 0; });
      PostMessageA(edit, WM_CHAR, '0', 1);
      // The '1' has already gone to message 1. The '0' must now be added to it, giving "10"; if
      // the jump had selected or rewritten the field, it would replace the '1', the length would
      // stay 1 and this wait would time out.
      s.WaitFor([&] { return w.EditIndex->Text().size() == 2; }, 3s);
      typed = s.OnMain([&] { return w.EditIndex->Text(); });
      shown = s.OnMain([&] { return w.MemoMsg->Text(); });
      s.OnMain([&] {
        // Back to number 12, index 11, the one message whose button can still be pressed.
        w.EditIndex->SetText("12");
        return 0;
      });
      s.WaitFor([&] { return w.CurrentIndex == 11; });
      s.Click(w.Buttons[0]);
    });
    Information("Twelfth.");
    EXPECT_EQ(script.Failure, "");
  }
  EXPECT_EQ(typed, "10");
  EXPECT_EQ(shown, "Message 10.");
}

// A line wider than the screen wraps; the window, its buttons and every
// caption fit, in English and in German.
TEST_F(MessageWindowTest, ALongLineWrapsAndEverythingFitsOnTheWorkArea) {
  std::string problem;
  // Forty times 34 characters make 1360 without a line break, so any second line in the memo comes
  // from wrapping.
  for (int i = 0; i < 40; ++i) problem += "The server did not answer in time ";
  for (const char* language : {"English", "German"}) {
    SCOPED_TRACE(language);
    MessageList.clear();
    TDictionary german(std::string(TK_DIST_DIR) + "/Languages", nullptr, "German");
    if (std::string(language) == "German") Dictionary = &german;
    TRect work;
    RECT window{}, client{};
    std::vector<std::pair<std::string, int>> tooNarrow;  // caption, its width
    std::vector<RECT> buttons;
    int lines = 0;
    {
      Script script([&](Script& s) {
        TfMsgDlg& w = s.Window();
        s.OnMain([&] {
          work = WorkAreaOf(w.Handle());
          GetWindowRect(w.Handle(), &window);
          GetClientRect(w.Handle(), &client);
          lines = static_cast<int>(SendMessageA(w.MemoMsg->Handle(), EM_GETLINECOUNT, 0, 0));
          TCanvas canvas;
          canvas.Font.AssignHandle(MessageFont());
          auto fits = [&](std::string Caption, int Width) {
            // The ampersand marks the access key and is not drawn, so it must not count towards
            // the width. Captions that do not fit are collected and reported after the window has
            // closed.
            std::erase(Caption, '&');
            if (canvas.TextWidth(Caption) > Width) tooNarrow.emplace_back(Caption, Width);
          };
          // Shift swaps the captions of both window buttons while their size stays, so each must
          // have room for either text, not just the one now showing. Six pixels are kept for the
          // button's edges.
          for (const std::string& caption : {Translate("Use Answer for All"), Translate("Never Show")})
            fits(caption, w.ButtonAll->BoundsRect().Width() - 6);
          for (const std::string& caption : {Translate("Close Program"), Translate("Terminate")})
            fits(caption, w.ButtonExit->BoundsRect().Width() - 6);
          fits(w.LabelTimeLeft->Caption(), w.LabelTimeLeft->BoundsRect().Width() - 1);
          fits(w.LabelCreated->Caption(), w.LabelCreated->BoundsRect().Width() - 1);
          fits(w.PanelCreated->Caption(), w.PanelCreated->BoundsRect().Width() - 1);
          for (TDButton* b : w.Buttons) {
            const TRect r = b->BoundsRect();
            buttons.push_back({r.Left, r.Top, r.Right, r.Bottom});
          }
          return 0;
        });
        s.Press(VK_RETURN);
      });
      Warning("%1, can not receive project version from %2!", {problem, "https://example.invalid/version.txt"});
      EXPECT_EQ(script.Failure, "");
    }
    // The global pointer must not outlive the German dictionary, which is destroyed at the end of
    // this round.
    Dictionary = nullptr;
    EXPECT_GE(window.left, work.Left);
    EXPECT_GE(window.top, work.Top);
    EXPECT_LE(window.right, work.Right);
    EXPECT_LE(window.bottom, work.Bottom);
    EXPECT_GT(lines, 1);
    for (const RECT& b : buttons) {
      EXPECT_GE(b.left, 0);
      EXPECT_LE(b.right, client.right);
      EXPECT_LE(b.bottom, client.bottom);
    }
    for (const auto& [caption, width] : tooNarrow) ADD_FAILURE() << caption << " cut at " << width << " px";
  }
}

TEST_F(MessageWindowTest, AQuestionFromAWorkerThreadIsShownOnTheMainThread) {
  std::atomic<bool> done{false};
  TDlgButton answer = mbOK;
  DWORD shownOn = 0;
  Script script([&](Script& s) {
    // Recorded before the click that answers the message, so it is set by the time the worker
    // reports done.
    shownOn = s.OnMain([] { return GetWindowThreadProcessId(MessageWindow()->Handle(), nullptr); });
    s.Click(s.Window().Buttons[1]);
  });
  std::thread worker([&] {
    answer = Confirmation("From a worker?", mbYesNo);
    done = true;
  });
  // Confirmation blocks the worker until there is an answer, and the window it needs runs on this
  // thread. Joining without pumping first would leave both waiting for each other.
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(answer, mbNo);
  EXPECT_EQ(shownOn, GetCurrentThreadId());
}

TEST_F(MessageWindowTest, CloseProgramAsksTheMainWindowToClose) {
  // The main window declines here, as one with unsaved work may.
  auto* main = new TForm(&TestApplication(), "fTestMain");
  // The close request goes to the application's main form, so the test makes sense only if this
  // new form has become it.
  ASSERT_EQ(TestApplication().MainForm(), main);
  int closeRequests = 0;
  main->OnClose = [&](TComponent*, TCloseAction& Action) {
    ++closeRequests;
    Action = caNone;
  };
  {
    Script script([](Script& s) {
      TfMsgDlg& w = s.Window();
      s.Click(w.ButtonExit);
      // Gives the close request time to arrive. As the main form refuses it, the message window
      // stays open and still needs an answer.
      std::this_thread::sleep_for(200ms);
      s.Click(w.Buttons[0]);
    });
    Information("Close?");
  }
  delete main;
  EXPECT_EQ(closeRequests, 1);
}

TEST(MessageWindowDeathTest, ShiftAndCloseProgramTerminateWithExitCodeOne) {
  // The process ends at once, without the shutdown.
  EXPECT_EXIT(
      {
        TestApplication();
        TMessageWindowPresenter presenter;
        SetMessagePresenter(&presenter);
        Script script([](Script& s) {
          TfMsgDlg& w = s.Window();
          s.Key(VK_SHIFT, true);
          // The click means Terminate only in shift mode. This all runs in a child process; if
          // that survives the click, it reaches exit(0), and the wrong exit code fails the test.
          s.WaitFor([&] { return w.ShiftMode; });
          s.Click(w.ButtonExit);
        });
        Information("Terminate?");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
}

TEST(TimeLeftText, MinutesSecondsAndHoursOnlyWhenThereAreAny) {
  // Milliseconds are cut to whole seconds, not rounded: 14999 gives 14.
  EXPECT_EQ(TimeLeftText(14999), "0:14");
  EXPECT_EQ(TimeLeftText(75000), "1:15");
  // 3661000 ms is one hour, one minute and one second. Minutes get a leading zero only when hours
  // stand before them.
  EXPECT_EQ(TimeLeftText(3600000 + 61000), "1:01:01");
  // A countdown that has run past its end shows as zero, never as a negative time.
  EXPECT_EQ(TimeLeftText(-5), "0:00");
}

}  // namespace
