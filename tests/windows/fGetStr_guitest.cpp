// The text dialog in a real window: the current and default jumps, the
// length limit, and what OK and Cancel leave in the caller's text.
#include "windows/fGetStr.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "support/DialogInput_win.h"
#include "support/TestApplication_win.h"

namespace {

TEST(TextDialog, CurAndDefAreEnabledWhileTheTextDiffersAndPutTheirTextBack) {
  TestApplication();
  TfGetStr& w = GetStrWindow();
  w.Open("abc", "xyz", 5);
  w.Show();
  // Current first, then default, '1' for enabled: "01" after opening with "abc", since the text
  // equals the current value and differs from the default "xyz".
  auto jumps = [&w] { return std::string{w.ButtonCur->Enabled() ? '1' : '0', w.ButtonDef->Enabled() ? '1' : '0'}; };
  EXPECT_EQ(w.EditInput->Text(), "abc");
  EXPECT_EQ(jumps(), "01");
  TypeOver(w.EditInput->Handle(), "xyz");
  EXPECT_EQ(jumps(), "10");
  // Eight characters against a limit of five: what remains, "abcde", equals neither "abc" nor
  // "xyz", so both buttons are enabled.
  TypeOver(w.EditInput->Handle(), "abcdefgh");
  EXPECT_EQ(w.EditInput->Text(), "abcde");  // the length limit
  EXPECT_EQ(jumps(), "11");
  PressButton(w.ButtonCur->Handle());
  EXPECT_EQ(w.EditInput->Text(), "abc");
  EXPECT_EQ(jumps(), "01");
  PressButton(w.ButtonDef->Handle());
  EXPECT_EQ(w.EditInput->Text(), "xyz");
  EXPECT_EQ(jumps(), "10");
  w.Hide();
}

TEST(GetText, OkStoresTheTextAndCancelLeavesIt) {
  TestApplication();
  TfGetStr& w = GetStrWindow();
  std::string value = "old";
  // Posted before GetText opens, the letters wait in this thread's queue for the modal loop, with
  // the OK click behind them. The cast keeps a character above 127 from being sign-extended.
  for (char c : std::string("new text")) PostMessageA(w.EditInput->Handle(), WM_CHAR, static_cast<unsigned char>(c), 1);
  PostMessageA(w.ButtonOK->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(GetText("&Name", value, "default"));
  EXPECT_EQ(value, "new text");
  EXPECT_EQ(w.Caption(), "Name");

  // Default changes the edit first, so that Cancel has a changed text to drop.
  PostMessageA(w.ButtonDef->Handle(), BM_CLICK, 0, 0);
  PostMessageA(w.ButtonCancel->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(GetText("Name", value, "default"));
  EXPECT_EQ(value, "new text");
}

}  // namespace
