// The number dialog in a real window: typed expressions read live, limits
// with their message, the jump buttons, the arrows and the track bar, and
// what OK and Cancel leave in the caller's value.
#include "windows/fGetInt.h"

#include <windows.h>
#include <commctrl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uDLabel.h"
#include "parser/uFunctions.h"
#include "support/DialogInput_win.h"
#include "support/TestApplication_win.h"
#include "toolkit/uComCtrls.h"

namespace {

class NumberDialog : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    StartFunctions();
    W.Open(0, 1, 90, 100);
    W.Show();
  }
  void TearDown() override { W.Hide(); }
  void Type(std::string_view Text) { TypeOver(W.EditInput->Handle(), Text); }
  // Min, Cur, Def, Max: which are enabled.
  std::string Jumps() const {
    std::string s;
    for (TDButton* b : {W.ButtonMin, W.ButtonCur, W.ButtonDef, W.ButtonMax}) s += b->Enabled() ? '1' : '0';
    return s;
  }

  TfGetInt& W = (TestApplication(), GetIntWindow());
};

TEST_F(NumberDialog, OpensWithTheValueClampedIntoTheRange) {
  EXPECT_EQ(W.CurValue, 1);
  EXPECT_EQ(W.NowValue, 1);
  EXPECT_EQ(W.EditInput->Text(), "1");
  EXPECT_EQ(W.LabelNow->Caption(), "1");
  EXPECT_EQ(W.LabelMin->Caption(), "1");
  EXPECT_EQ(W.LabelMax->Caption(), "100");
  EXPECT_EQ(Jumps(), "0011");
  EXPECT_EQ(W.TrackBar->Min(), 1);
  EXPECT_EQ(W.TrackBar->Max(), 100);
  EXPECT_EQ(W.TrackBar->Position(), 1);
  EXPECT_EQ(W.EditError->Text(), "");
  EXPECT_EQ(GetFocus(), W.EditInput->Handle());

  // A maximum below the minimum is raised to it.
  W.Open(7, 10, 10, 3);
  EXPECT_EQ(W.MaxValue, 10);
  EXPECT_EQ(W.NowValue, 10);
  EXPECT_EQ(Jumps(), "0000");
}

TEST_F(NumberDialog, TypedTextIsReadLiveAndOutOfRangeGoesToTheNearerLimitWithItsMessage) {
  struct Case {
    const char* Text;
    int64_t Now;
    const char* Jumps;
    const char* Message;  // part of the message shown, "" for none
  };
  const Case cases[] = {
      {"3*30", 90, "1101", ""},
      {"max", 100, "1110", ""},
      {"MIN", 1, "0011", ""},
      {"150", 100, "1110", "Value 150 out of range 1..100"},
      {"-5", 1, "0011", "Value -5 out of range 1..100"},
      {"2.6", 3, "1111", ""},
      {"", 3, "1111", ""},  // an empty text leaves the value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Type(c.Text);
    EXPECT_EQ(W.NowValue, c.Now);
    EXPECT_EQ(W.EditInput->Text(), c.Text);  // left as typed
    EXPECT_EQ(W.LabelNow->Caption(), std::to_string(c.Now));
    EXPECT_EQ(W.TrackBar->Position(), c.Now);
    EXPECT_EQ(Jumps(), c.Jumps);
    if (*c.Message) {
      EXPECT_THAT(W.EditError->Text(), testing::HasSubstr(c.Message));
    }
  }
  // The message list is emptied after each reading: only the last text's show.
  Type("2*500");
  Type("50");
  EXPECT_EQ(W.EditError->Text(), "");
}

TEST_F(NumberDialog, JumpButtonsArrowsAndTrackBarSetTheValueEverywhere) {
  PressButton(W.ButtonMax->Handle());
  EXPECT_EQ(W.NowValue, 100);
  EXPECT_EQ(W.EditInput->Text(), "100");
  EXPECT_EQ(Jumps(), "1110");
  ClickArrow(W.UpDown->Handle(), true);  // at the maximum: stays
  EXPECT_EQ(W.NowValue, 100);
  ClickArrow(W.UpDown->Handle(), false);
  EXPECT_EQ(W.NowValue, 99);
  EXPECT_EQ(W.EditInput->Text(), "99");
  EXPECT_EQ(W.TrackBar->Position(), 99);

  PressKey(W.TrackBar->Handle(), VK_HOME);
  EXPECT_EQ(W.NowValue, 1);
  EXPECT_EQ(W.LabelNow->Caption(), "1");
  EXPECT_EQ(W.EditInput->Text(), "1");
  ClickArrow(W.UpDown->Handle(), false);  // at the minimum: stays
  EXPECT_EQ(W.NowValue, 1);
  PressKey(W.TrackBar->Handle(), VK_RIGHT);
  EXPECT_EQ(W.NowValue, 2);

  PressButton(W.ButtonDef->Handle());
  EXPECT_EQ(W.NowValue, 90);
  EXPECT_EQ(Jumps(), "1101");
  // Text the dialog writes is all selected, ready to be typed over.
  DWORD start = 0, end = 0;
  SendMessageA(W.EditInput->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 2u);
}

TEST_F(NumberDialog, AJumpButtonPressedFromTheKeyboardHandsTheFocusToTheEdit) {
  W.ButtonMax->SetFocus();
  PressKey(W.ButtonMax->Handle(), VK_SPACE);
  EXPECT_EQ(W.NowValue, 100);
  EXPECT_FALSE(W.ButtonMax->Enabled());
  EXPECT_EQ(GetFocus(), W.EditInput->Handle());
}

// The modal dialog: the input is queued before it opens and taken by its loop.
TEST(GetNumber, OkStoresTheEditedValueAndCancelLeavesIt) {
  TestApplication();
  StartFunctions();
  TfGetInt& w = GetIntWindow();
  int32_t value = 5;
  PostMessageA(w.EditInput->Handle(), WM_CHAR, '7', 1);
  PostMessageA(w.ButtonOk->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(GetNumber("&Number Of Items", value, 0, 10, 20));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(w.Caption(), "Number Of Items");
  EXPECT_FALSE(w.Visible());

  PostMessageA(w.EditInput->Handle(), WM_CHAR, '3', 1);
  PostMessageA(w.ButtonCancel->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(GetNumber("Count", value, 0, 10, 20));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(&GetIntWindow(), &w);  // reused
}

}  // namespace
