// The duration dialog in a real window: colon groups read live, the track
// bars' ranges from the limits, a moved track bar and the arrows with their
// steps, and what OK and Cancel leave in the caller's value.
#include "windows/fGetTime.h"

#include <windows.h>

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

constexpr int64_t Hour = 3600000;

class DurationDialog : public testing::Test {
 protected:
  void SetUp() override {
    StartFunctions();
    W.Open(0, 0, 30000, Hour);
    W.Show();
  }
  void TearDown() override { W.Hide(); }
  void Type(std::string_view Text) { TypeOver(W.EditInput->Handle(), Text); }
  // Hours, minutes, seconds, milliseconds as the track bars and labels show them.
  std::string Parts() const {
    std::string s;
    for (TTrackBar* t : {W.TrackBarH, W.TrackBarM, W.TrackBarS, W.TrackBarD}) s += std::to_string(t->Position()) + " ";
    for (TDLabel* l : {W.LabelH, W.LabelM, W.LabelS, W.LabelD}) s += l->Caption() + " ";
    return s;
  }

  TfGetTime& W = (TestApplication(), GetTimeWindow());
};

TEST_F(DurationDialog, TrackBarRangesFollowTheLimits) {
  EXPECT_EQ(W.TrackBarH->Min(), 0);
  EXPECT_EQ(W.TrackBarH->Max(), 1);
  EXPECT_EQ(W.TrackBarM->Max(), 59);
  EXPECT_EQ(W.TrackBarS->Max(), 59);
  EXPECT_EQ(W.TrackBarD->Max(), 1000);
  // Below a minute: minutes and seconds from the limits, milliseconds whole.
  W.Open(2000, 1500, 2000, 45000);
  EXPECT_EQ(W.TrackBarH->Max(), 0);
  EXPECT_EQ(W.TrackBarM->Max(), 0);
  EXPECT_EQ(W.TrackBarS->Min(), 1);
  EXPECT_EQ(W.TrackBarS->Max(), 45);
  EXPECT_EQ(W.TrackBarD->Max(), 1000);
  W.Open(200, 100, 200, 900);
  EXPECT_EQ(W.TrackBarD->Min(), 100);
  EXPECT_EQ(W.TrackBarD->Max(), 900);
}

TEST_F(DurationDialog, TypedDurationsAreReadLiveAndClampedWithTheirMessage) {
  struct Case {
    const char* Text;
    int64_t Now;
    const char* Parts;
    const char* Message;
  };
  const Case cases[] = {
      {"1:30", 90000, "0 1 30 0 0 1 30 0 ", ""},
      {"1:00:00", Hour, "1 0 0 0 1 0 0 0 ", ""},
      {"2.5", 2500, "0 0 2 500 0 0 2 500 ", ""},
      {"2:00:00", Hour, "1 0 0 0 1 0 0 0 ", "Value 7200000 out of range 0..3600000"},
      {"1:3x", 63000, "0 1 3 0 0 1 3 0 ", "[Error]"},  // a text that goes on after the duration
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Type(c.Text);
    EXPECT_EQ(W.NowValue, c.Now);
    EXPECT_EQ(W.EditInput->Text(), c.Text);
    EXPECT_EQ(Parts(), c.Parts);
    if (*c.Message) {
      EXPECT_THAT(W.EditError->Text(), testing::HasSubstr(c.Message));
    } else {
      EXPECT_EQ(W.EditError->Text(), "");
    }
  }
}

TEST_F(DurationDialog, TrackBarsAndArrowsStepTheValueWithinTheLimits) {
  PressKey(W.TrackBarM->Handle(), VK_RIGHT);
  EXPECT_EQ(W.NowValue, 60000);
  EXPECT_EQ(W.EditInput->Text(), "1:00");
  EXPECT_EQ(W.LabelM->Caption(), "1");
  PressKey(W.TrackBarH->Handle(), VK_RIGHT);  // 1:01:00 is above the maximum
  EXPECT_EQ(W.NowValue, Hour);
  EXPECT_EQ(W.TrackBarM->Position(), 1);  // the bars stay where they were put

  W.Open(500, 0, 30000, Hour);
  ClickArrow(W.SpinButtonS->Handle(), false);
  EXPECT_EQ(W.NowValue, 0);
  ClickArrow(W.SpinButtonS->Handle(), true);
  EXPECT_EQ(W.NowValue, 1000);
  ClickArrow(W.SpinButtonD->Handle(), true);
  EXPECT_EQ(W.NowValue, 1100);
  EXPECT_EQ(Parts(), "0 0 1 100 0 0 1 100 ");
  ClickArrow(W.SpinButtonH->Handle(), true);
  EXPECT_EQ(W.NowValue, Hour);
  EXPECT_EQ(W.EditInput->Text(), "1:00:00");
  PressButton(W.ButtonDef->Handle());
  EXPECT_EQ(W.NowValue, 30000);
  EXPECT_FALSE(W.ButtonDef->Enabled());
  // Below an hour the edit shows hours, minutes and seconds.
  W.Open(90000, 0, 0, Hour - 1);
  EXPECT_EQ(W.EditInput->Text(), "0:01:30");
}

TEST(GetDuration, OkStoresTheEditedDurationAndCancelLeavesIt) {
  TestApplication();
  StartFunctions();
  TfGetTime& w = GetTimeWindow();
  uint32_t value = 5000;
  for (char c : std::string("1:30")) PostMessageA(w.EditInput->Handle(), WM_CHAR, static_cast<unsigned char>(c), 1);
  PostMessageA(w.ButtonOk->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(GetDuration("Time Out", value, 0, 1000, 3600000));
  EXPECT_EQ(value, 90000u);

  PostMessageA(w.EditInput->Handle(), WM_CHAR, '9', 1);
  PostMessageA(w.ButtonCancel->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(GetDuration("Time Out", value, 0, 1000, 3600000));
  EXPECT_EQ(value, 90000u);
}

}  // namespace
