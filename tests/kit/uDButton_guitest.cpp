// The kit's button on a real form: presses by mouse, double click and keys
// (Space, and Enter and Esc through the form), the toggle, the disabled,
// arrow and shortened looks read from its drawing, its shape, and the row
// layout of a dialog's buttons.
#include "kit/uDButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bitmap/uDBitmap.h"
#include "kit/uDEdit.h"
#include "kit/uDForm.h"
#include "support/TestApplication_win.h"

// After the kit's headers: windows.h brings macros of the same names (RGB).
#include <windows.h>

namespace {

// Pixels of colour C inside the face, away from the outlines and frames.
int FaceCount(const TDBitmap& B, TColor C) {
  const TColor rgb = ColorToRGB(C);
  int n = 0;
  for (int y = 4; y < B.Height() - 4; ++y)
    for (int x = 4; x < B.Width() - 4; ++x)
      if (PixelToColor(B.Pixel(x, y)) == rgb) ++n;
  return n;
}

class DButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // A plain face, so that only the text and the arrow bring other colours.
    SetBackgroundOptions(false, clBtnFace);
    Form = std::make_unique<TDForm>(nullptr, "fButtons");
    Form->SetClientSize(400, 120);
    TDForm* f = Form.get();
    Edit = new TDEdit(f, f, "EditName");
    OK = new TDButton(f, f, "ButtonOK", "OK");
    Cancel = new TDButton(f, f, "ButtonCancel", "Cancel");
    Edit->SetDesignBounds(8, 8, 200, 22);
    OK->SetDesignBounds(8, 40, 75, 25);
    Cancel->SetDesignBounds(90, 40, 75, 25);
    Form->SetDefaultButton(OK);
    Form->SetCancelButton(Cancel);
    for (TDButton* b : {OK, Cancel}) b->OnClick = [this](TComponent* Sender) { Clicks.push_back(Sender->Name); };
    Form->Show();
    Edit->SetFocus();
  }
  void TearDown() override { SetBackgroundOptions(true, clBtnFace); }

  static void Post(TDButton* B, UINT Msg, WPARAM W) { PostInput(B->Handle(), Msg, W, MAKELPARAM(10, 10)); }
  static void MouseClick(TDButton* B) {
    Post(B, WM_LBUTTONDOWN, MK_LBUTTON);
    Post(B, WM_LBUTTONUP, 0);
  }
  static const TDBitmap& Drawn(TDButton* B) {
    B->Invalidate();
    UpdateWindow(B->Handle());
    return *B->Bitmap();
  }

  std::unique_ptr<TDForm> Form;
  TDEdit* Edit = nullptr;
  TDButton* OK = nullptr;
  TDButton* Cancel = nullptr;
  std::vector<std::string> Clicks;
};

TEST_F(DButtonTest, MouseClicksPressOnceEachAndAToggleFlipsDown) {
  MouseClick(OK);
  EXPECT_EQ(Clicks, std::vector<std::string>{"ButtonOK"});
  EXPECT_FALSE(OK->Down());

  // The second click of a double click is a press of its own.
  Clicks.clear();
  MouseClick(OK);
  Post(OK, WM_LBUTTONDBLCLK, MK_LBUTTON);
  Post(OK, WM_LBUTTONUP, 0);
  EXPECT_EQ(Clicks.size(), 2u);

  OK->AutoChange = true;
  std::vector<bool> downs;
  for (int i = 0; i < 3; ++i) {
    MouseClick(OK);
    downs.push_back(OK->Down());
  }
  EXPECT_EQ(downs, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Clicks.size(), 5u);
}

TEST_F(DButtonTest, TheLookSoundsWhenItChangesAToggleOncePerClick) {
  std::vector<int> events;
  SetButtonSoundHook([&events](int Event, int X, int Width) {
    EXPECT_GE(X, 0);
    EXPECT_GT(Width, X);
    events.push_back(Event);
  });
  MouseClick(OK);
  EXPECT_EQ(events, (std::vector<int>{1, 0}));  // pressed, raised again

  events.clear();
  Cancel->AutoChange = true;
  MouseClick(Cancel);
  Drawn(Cancel);
  MouseClick(Cancel);
  Drawn(Cancel);
  EXPECT_EQ(events, (std::vector<int>{1, 0}));
  // Set from code: silent.
  Cancel->SetDown(true);
  Drawn(Cancel);
  EXPECT_EQ(events.size(), 2u);
  SetButtonSoundHook(nullptr);
}

TEST_F(DButtonTest, SpaceEnterAndEscPressThroughClick) {
  // Owner-drawn it stays, default or not; the default look is its flag.
  EXPECT_EQ(GetWindowLongA(OK->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_TRUE(OK->ShownAsDefault());
  EXPECT_FALSE(Cancel->ShownAsDefault());

  // Clicks go through the virtual Click: a toggle flips whichever way it is pressed.
  Cancel->AutoChange = true;
  Cancel->SetFocus();
  PostInput(Cancel->Handle(), WM_KEYDOWN, VK_SPACE, 1);
  PostInput(Cancel->Handle(), WM_KEYUP, VK_SPACE, 0xC0000001);
  EXPECT_EQ(Clicks, std::vector<std::string>{"ButtonCancel"});
  EXPECT_TRUE(Cancel->Down());

  Edit->SetFocus();
  PostInput(Edit->Handle(), WM_KEYDOWN, VK_RETURN, 1);
  PostInput(Edit->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"ButtonCancel", "ButtonOK", "ButtonCancel"}));
  EXPECT_FALSE(Cancel->Down());
}

TEST_F(DButtonTest, ADisabledButtonDrawsGreyTextAndIgnoresClicks) {
  const TColor text = ColorToRGB(clBtnText), grey = ColorToRGB(clBtnShadow);
  ASSERT_NE(text, grey);
  const TDBitmap& enabled = Drawn(OK);
  EXPECT_GT(FaceCount(enabled, text), 0);
  EXPECT_EQ(FaceCount(enabled, grey), 0);

  OK->AutoChange = true;
  OK->SetEnabled(false);
  const TDBitmap& disabled = Drawn(OK);
  EXPECT_EQ(FaceCount(disabled, text), 0);
  EXPECT_GT(FaceCount(disabled, grey), 0);

  MouseClick(OK);
  OK->Click();
  Edit->SetFocus();
  PostInput(Edit->Handle(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_TRUE(Clicks.empty());
  EXPECT_FALSE(OK->Down());
}

TEST_F(DButtonTest, SmallButtonsAreRectangularLargerOnesRounded) {
  struct Case {
    int W, H;
    bool Rounded;
  };
  for (const Case& c : {Case{22, 22, false}, Case{16, 22, false}, Case{23, 22, true}, Case{75, 25, true}}) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
    OK->SetBounds(8, 40, c.W, c.H);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(OK->Handle(), region), ERROR);
    EXPECT_EQ(PtInRegion(region, 0, 0) == 0, c.Rounded);
    EXPECT_EQ(PtInRegion(region, c.W - 1, c.H - 1) == 0, c.Rounded);
    EXPECT_TRUE(PtInRegion(region, c.W / 2, c.H / 2));
    DeleteObject(region);
  }
}

TEST_F(DButtonTest, ArrowCaptionsDrawAnArrowInsteadOfText) {
  const TColor text = ColorToRGB(clBtnText), chevron = RGB(77, 97, 133);
  struct Case {
    std::string Caption;
    bool Arrow;
  };
  for (const Case& c : {Case{"Left", true}, Case{"&Up", true}, Case{"left", false}, Case{"Right now", false}}) {
    SCOPED_TRACE(c.Caption);
    OK->SetCaption(c.Caption);
    const TDBitmap& b = Drawn(OK);
    EXPECT_EQ(FaceCount(b, chevron) > 0, c.Arrow);
    EXPECT_EQ(FaceCount(b, text) > 0, !c.Arrow);
  }
}

TEST_F(DButtonTest, ATooLongCaptionIsShortenedAndBecomesTheHint) {
  OK->SetCaption("&Register all the definitions");
  EXPECT_GT(FaceCount(Drawn(OK), clBtnText), 0);
  EXPECT_EQ(OK->Hint(), "Register all the definitions");

  OK->SetCaption("&OK");
  Drawn(OK);
  EXPECT_EQ(OK->Hint(), "");

  // A button's own hint (a tool button's) shows whenever the caption fits.
  OK->SetHint("Open a file (Ctrl+O)");
  OK->SetCaption("");
  Drawn(OK);
  EXPECT_EQ(OK->Hint(), "Open a file (Ctrl+O)");
}

TEST_F(DButtonTest, CaptionsArePreparedWithTheirAccelerator) {
  struct Case {
    const char* Name;
    const char* Caption;
    const char* Shown;
  };
  for (const Case& c : {Case{"ButtonSysInfo", "/...", "&Sys Info..."}, Case{"DButtonSaveAs2", "/", "&Save As2"},
                        Case{"Panel3", "/", "&Panel"}, Case{"ButtonOK", "OK", "&OK"},
                        Case{"ButtonCancel", "&Cancel", "&Cancel"}, Case{"ButtonX", "E&xit", "E&xit"},
                        Case{"ButtonSalt", "Salt && Pepper", "&Salt && Pepper"}, Case{"ButtonOpenI", "", ""}}) {
    TDButton b(nullptr, Form.get(), c.Name, c.Caption);
    EXPECT_EQ(b.Caption(), c.Shown) << c.Name << " " << c.Caption;
  }
}

TEST_F(DButtonTest, ArrangeButtonsPlacesTheVisibleOnesFromTheRight) {
  // Before the form shows: the buttons' own visibility counts.
  Form->Hide();
  auto* help = new TDButton(Form.get(), Form.get(), "ButtonHelp", "Help");
  auto* hidden = new TDButton(Form.get(), Form.get(), "ButtonApply", "Apply");
  hidden->SetVisible(false);
  std::vector<TWinControl*> row = {help, hidden, OK, Cancel};
  const int right = ScaleToScreen(400), bottom = ScaleToScreen(120);
  ArrangeButtons(row, right, bottom);
  auto left = [](TWinControl* C) { return C->BoundsRect().Left; };
  EXPECT_EQ(left(Cancel), right - ScaleToScreen(84));
  EXPECT_EQ(left(OK), right - ScaleToScreen(168));
  EXPECT_EQ(left(help), right - ScaleToScreen(252));
  const TRect r = help->BoundsRect();
  EXPECT_EQ(r.Top, bottom - ScaleToScreen(32));
  EXPECT_EQ(r.Width(), ScaleToScreen(76));
  EXPECT_EQ(r.Height(), ScaleToScreen(24));
}

// A translated caption longer than the row's width widens every button of
// the row alike, so that none is drawn shortened.
TEST_F(DButtonTest, ALongCaptionWidensTheWholeRowAndIsDrawnInFull) {
  OK->SetCaption("&Antwort f\xFCr alle verwenden");
  std::vector<TWinControl*> row = {OK, Cancel};
  ArrangeButtons(row, ScaleToScreen(400), ScaleToScreen(120));
  const int width = OK->BoundsRect().Width();
  EXPECT_GT(width, ScaleToScreen(76));
  EXPECT_EQ(Cancel->BoundsRect().Width(), width);
  EXPECT_EQ(Cancel->BoundsRect().Left, OK->BoundsRect().Right + ScaleToScreen(8));
  Drawn(OK);
  EXPECT_EQ(OK->Hint(), "") << "shortened";

  // One control alone: widened to its caption, keeping its right edge.
  OK->SetBounds(ScaleToScreen(200), 0, ScaleToScreen(76), ScaleToScreen(24));
  EXPECT_EQ(OK->FitToCaption(true), OK->CaptionFitWidth());
  EXPECT_EQ(OK->BoundsRect().Right, ScaleToScreen(276));

  // Short captions keep the design width.
  OK->SetCaption("&OK");
  ArrangeButtons(row, ScaleToScreen(400), ScaleToScreen(120));
  EXPECT_EQ(OK->BoundsRect().Width(), ScaleToScreen(76));
}

}  // namespace
