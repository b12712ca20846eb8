// The colour dialog in a real window: typed values, strips dragged with real
// mouse messages, swatches, the system-colour menu, the previous, default and
// reduced colours, and how the modal dialog ends.
#include "windows/fGColor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "bitmap/uDBitmap.h"
#include "config/uDIniFile.h"
#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uDImage.h"
#include "kit/uDLabel.h"
#include "parser/uFunctions.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"
#include "text/uOutputFormat.h"
#include "toolkit/uMenu.h"
#include "toolkit/uStdCtrls.h"

namespace {

class ColorDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    StartFunctions();  // the edits read expressions
    D.ComboBoxNF->SetItemIndex(0);
    D.ComboBoxBitDepth->SetItemIndex(5);
    Open(clBlack, clWhite);
    D.Show();
  }
  void TearDown() override { D.Hide(); }
  void Open(TColor Colour, TColor Default) { D.Prepare("Color", Colour, Default); }
  // Types Text over the edit's whole text, key by key, as the user would.
  static void Type(TDEdit* Edit, const std::string& Text) {
    SendMessageA(Edit->Handle(), EM_SETSEL, 0, -1);
    for (char c : Text) PostInput(Edit->Handle(), WM_CHAR, static_cast<unsigned char>(c));
  }
  // The left button pressed at From, moved to To and released, on a strip.
  static void Drag(TDImage* Image, int From, int To) {
    HWND wnd = Image->Handle();
    SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(From, 8));
    SendMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(To, 8));
    SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(To, 8));
  }
  std::string Text(int Channel) const { return D.Edits[static_cast<size_t>(Channel)]->Text(); }

  TfGColor& D = ColorDialog();
};

TEST_F(ColorDialogTest, TypedValuesAgreeWithTheColourFunctions) {
  // Red, green and blue typed (one as an expression): hue, lightness and
  // saturation are the colour functions' for that colour.
  Type(D.EditR, "100");
  Type(D.EditG, "3*50");
  EXPECT_EQ(D.EditG->Text(), "3*50");  // the field typed in keeps its text
  Type(D.EditB, "200");
  EXPECT_EQ(D.CurrentColor, RGB(100, 150, 200));
  const uint32_t hls = RGBToHLS(RGB(100, 150, 200));
  EXPECT_EQ(D.CurrentHLS, hls);
  EXPECT_EQ(D.EditG->Text(), "150");
  EXPECT_EQ(D.EditH->Text(), std::to_string(hls & 0xFFFF));
  EXPECT_EQ(D.EditL->Text(), std::to_string((hls >> 16) & 0xFF));
  EXPECT_EQ(D.EditS->Text(), std::to_string(hls >> 24));

  // Hue, lightness and saturation typed: the colour is HLSToRGB of them, and
  // only the typed fields keep what was typed (no exact way back).
  Type(D.EditH, "300");
  Type(D.EditL, "100");
  Type(D.EditS, "200");
  const uint32_t typed = 200u << 24 | 100u << 16 | 300;
  EXPECT_EQ(D.CurrentHLS, typed);
  const TColor colour = HLSToRGB(typed);
  EXPECT_EQ(D.CurrentColor, colour);
  EXPECT_EQ(D.EditR->Text(), std::to_string(GetRValue(colour)));
  EXPECT_EQ(D.EditG->Text(), std::to_string(GetGValue(colour)));
  EXPECT_EQ(D.EditB->Text(), std::to_string(GetBValue(colour)));
  EXPECT_EQ(D.EditH->Text(), "300");

  // Text that does not read keeps the channel, and text beyond the range
  // gives the nearer limit; either says why in the edit's tip.
  D.EditB->SetText("abc(");
  EXPECT_EQ(D.CurrentColor, colour);
  EXPECT_NE(D.EditHint(D.EditB), "");
  D.EditB->SetText("256");
  EXPECT_EQ(D.CurrentColor, (colour & 0xFFFF) | RGB(0, 0, 255));
  EXPECT_NE(D.EditHint(D.EditB), "");
  Type(D.EditB, "7");
  EXPECT_EQ(D.EditHint(D.EditB), "");
  EXPECT_EQ(GetBValue(D.CurrentColor), 7);
}

TEST_F(ColorDialogTest, TypingRedOnBlackMovesEveryFieldAndTheSwatchFrame) {
  EXPECT_EQ(D.FramedSwatch(), 24);  // black
  Type(D.EditR, "255");
  EXPECT_EQ(D.CurrentColor, clRed);
  EXPECT_EQ(D.EditR->Text(), "255");
  EXPECT_EQ(D.EditG->Text(), "0");
  EXPECT_EQ(D.EditB->Text(), "0");
  EXPECT_EQ(D.EditRGBA->Text(), "255");
  EXPECT_EQ(D.EditH->Text(), "0");
  EXPECT_EQ(D.EditL->Text(), "127");
  EXPECT_EQ(D.EditS->Text(), "255");
  EXPECT_EQ(D.FramedSwatch(), 0);
  EXPECT_EQ(D.PanelCurrent->Caption(), "clRed");
}

TEST_F(ColorDialogTest, DraggingOverAStripChangesOnlyItsChannel) {
  Open(RGB(10, 20, 30), clWhite);
  TDImage* green = D.Images[1];
  const int w = green->Width();
  Drag(green, w / 2, w * 200 / 256);
  EXPECT_EQ(D.CurrentColor, RGB(10, 200, 30));
  // Past the end the channel stops at its maximum.
  Drag(green, w / 2, w + 50);
  EXPECT_EQ(D.CurrentColor, RGB(10, 255, 30));
  // Moving with the button up changes nothing.
  SendMessageA(green->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 8));
  EXPECT_EQ(D.CurrentColor, RGB(10, 255, 30));
  EXPECT_EQ(D.EditG->Text(), "255");

  // The hue strip keeps lightness and saturation.
  const uint32_t before = D.CurrentHLS;
  TDImage* hue = D.Images[3];
  Drag(hue, 0, hue->Width() / 3);
  EXPECT_EQ(D.CurrentHLS & 0xFFFF0000u, before & 0xFFFF0000u);
  EXPECT_EQ(static_cast<int>(D.CurrentHLS & 0xFFFF), RoundDiv(hue->Width() / 3 * 1530, hue->Width()));
  EXPECT_EQ(D.CurrentColor, HLSToRGB(D.CurrentHLS));
}

TEST_F(ColorDialogTest, SwatchesPreviousDefaultAndReducedColours) {
  Open(RGB(1, 2, 3), clBtnFace);
  EXPECT_EQ(D.PanelPrevious->Caption(), "$00030201");
  EXPECT_EQ(D.PanelDefaultColor->Caption(), "clBtnFace");
  EXPECT_EQ(D.FramedSwatch(), -1);

  // Any mouse button on a swatch picks it.
  SendMessageA(D.Swatches[13]->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4));
  SendMessageA(D.Swatches[13]->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(4, 4));
  EXPECT_EQ(D.CurrentColor, BasicColor(13));
  EXPECT_EQ(D.FramedSwatch(), 13);

  D.ComboBoxBitDepth->SetItemIndex(1);  // 4 bit
  D.ComboBoxBitDepth->OnChange(D.ComboBoxBitDepth);
  // (128, 64, 0) lies as near maroon as olive: the later one.
  EXPECT_EQ(D.PanelNowBitColor->Caption(), "clOlive");
  D.PanelNowBitColor->Click();
  EXPECT_EQ(D.CurrentColor, clOlive);
  D.PanelPrevious->Click();
  EXPECT_EQ(D.CurrentColor, RGB(1, 2, 3));
  D.PanelDefaultColor->Click();
  EXPECT_EQ(D.CurrentColor, clBtnFace);
  EXPECT_EQ(D.PanelCurrent->Caption(), "clBtnFace");
}

TEST_F(ColorDialogTest, SystemColoursAndNoneFromTheMenu) {
  const std::string sep = LocaleSettings.ThousandSeparator;
  D.ColorItems[15]->Click();                         // BtnFace
  EXPECT_EQ(D.ColorItems[15]->Caption, "Btn&Face");  // the access key the earlier items left
  EXPECT_EQ(D.CurrentColor, clBtnFace);
  EXPECT_EQ(D.EditRGBA->Text(), "4" + sep + "278" + sep + "190" + sep + "095");
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(D.EditR->Text(), std::to_string(GetRValue(face)));
  EXPECT_EQ(D.EditB->Text(), std::to_string(GetBValue(face)));
  D.ComboBoxNF->SetItemIndex(1);
  D.ComboBoxNF->OnChange(D.ComboBoxNF);
  EXPECT_EQ(D.EditRGBA->Text(), "$FF00000F");
  EXPECT_EQ(D.CurrentColor, clBtnFace);  // refilling the edits is no change

  // The whole colour typed as a number names a system colour as well.
  Type(D.EditRGBA, "$FF000008");
  EXPECT_EQ(D.CurrentColor, clWindowText);
  // The channels show what it resolves to, in the same radix.
  EXPECT_EQ(StringToColor(D.EditR->Text()), static_cast<TColor>(GetRValue(ColorToRGB(clWindowText))));

  D.ColorItems.back()->Click();  // None
  EXPECT_EQ(D.ColorItems.back()->Caption, "None");
  EXPECT_EQ(D.CurrentColor, clNone);
  EXPECT_EQ(D.PanelCurrent->Caption(), "clNone");
  EXPECT_EQ(D.PanelCurrent->FontColor(), clWindowText);
}

TEST_F(ColorDialogTest, AGreyHasNoHue) {
  Open(RGB(128, 128, 128), clWhite);
  EXPECT_EQ(D.EditH->Text(), "-1");
  TDImage* hue = D.Images[3];
  hue->Render();
  const TDBitmap& b = *hue->Bitmap();
  // Flat, and no marker.
  for (int x = 0; x < b.Width(); ++x) ASSERT_EQ(b.Pixel(x, 8) & 0xFFFFFF, 0x808080u) << x;
  // A hue typed for a grey stays a grey: it has no saturation.
  Type(D.EditH, "-1");
  EXPECT_EQ(D.CurrentColor, RGB(128, 128, 128));
  // In hexadecimal the sign stays in front, where it reads back.
  D.ComboBoxNF->SetItemIndex(1);
  D.ComboBoxNF->OnChange(D.ComboBoxNF);
  EXPECT_EQ(D.EditH->Text(), "-$1");
  EXPECT_EQ(D.EditL->Text(), "$80");
  D.EditH->SetText("-$1");
  EXPECT_EQ(D.EditHint(D.EditH), "");
}

TEST_F(ColorDialogTest, BitDepthAndFormatAreStoredWhenTheDialogCloses) {
  ScratchDir dir;
  TDIniFile ini(dir.File("Typekeeper.ini"));
  MainIni = &ini;
  D.ComboBoxBitDepth->SetItemIndex(2);
  D.ComboBoxNF->SetItemIndex(1);
  D.Hide();
  MainIni = nullptr;
  ini.RWOptions(true);
  const std::string saved = ScratchDir::Read(dir.File("Typekeeper.ini"));
  EXPECT_NE(saved.find("[ColorDialog]"), std::string::npos) << saved;
  EXPECT_NE(saved.find("BitDepth=2"), std::string::npos) << saved;
  EXPECT_NE(saved.find("NF=1"), std::string::npos) << saved;
}

// The dialog's own modal loop, ended by a script on another thread the way
// a user ends it; the caller's colour changes only with OK.
TEST_F(ColorDialogTest, OkKeepsTheColourAndCancelEscapeOrCloseLeaveItAlone) {
  D.Hide();
  struct Case {
    const char* Name;
    HWND Target;
    UINT Msg;
    WPARAM WParam;
    bool Ok;
  };
  HWND swatch = D.Swatches[0]->Handle();
  for (const Case& c : {Case{"OK", D.ButtonOk->Handle(), BM_CLICK, 0, true},
                        Case{"Cancel", D.ButtonCancel->Handle(), BM_CLICK, 0, false},
                        Case{"Escape", D.EditR->Handle(), WM_KEYDOWN, VK_ESCAPE, false},
                        Case{"Close", D.Handle(), WM_CLOSE, 0, false}}) {
    HWND form = D.Handle();
    std::atomic<bool> stuck{false};
    std::thread script([&] {
      while (!IsWindowVisible(form)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      PostMessageA(swatch, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      PostMessageA(swatch, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      PostMessageA(c.Target, c.Msg, c.WParam, 1);
      // A dialog the input did not end fails the case instead of hanging the run.
      for (int i = 0; i < 500 && IsWindowVisible(form); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      stuck = IsWindowVisible(form);
      if (stuck) PostMessageA(form, WM_CLOSE, 0, 0);
    });
    TColor colour = clBlue;
    const bool result = GetColor("Color", colour, clWhite);
    script.join();
    EXPECT_FALSE(stuck) << c.Name;
    EXPECT_EQ(result, c.Ok) << c.Name;
    EXPECT_EQ(colour, c.Ok ? clRed : clBlue) << c.Name;
    EXPECT_FALSE(IsWindowVisible(D.Handle())) << c.Name;
  }
  D.Show();
}

}  // namespace
