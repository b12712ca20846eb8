// The kit's label on a real form: its frames and background read from its
// drawing, its text blended and turned, the segment display, clicks, and
// the accelerator that hands the focus on.
#include "kit/uDLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/uDBitmap.h"
#include "kit/uDEdit.h"
#include "kit/uDForm.h"
#include "support/TestApplication_win.h"

// After the kit's headers: windows.h brings macros of the same names (RGB).
#include <windows.h>

namespace {

constexpr int W = 60, H = 40;

class DLabelTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    Form = std::make_unique<TDForm>(nullptr, "fLabels");
    Form->SetClientSize(300, 200);
    Label = new TDLabel(Form.get(), Form.get(), "LabelName");
    Label->SetBounds(8, 8, W, H);
    Form->Show();
  }

  // Dithered gradients repeat exactly from the same seed.
  const TDBitmap& Drawn() {
    SeedGradientRandom(1);
    Label->Invalidate();
    UpdateWindow(Label->Handle());
    return *Label->Bitmap();
  }
  static TColor At(const TDBitmap& B, int X, int Y) { return PixelToColor(B.Pixel(X, Y)); }

  std::unique_ptr<TDForm> Form;
  TDLabel* Label = nullptr;
};

TEST_F(DLabelTest, FramesAndBackgroundFollowTheirRules) {
  const TColor colour = RGB(200, 120, 40);
  Label->SetColor(colour);
  struct Case {
    const char* What;
    TBorderStyle Style;
    TBevelCut Outer, Inner;
    int BevelWidth, BorderWidth;
    // Expected colours at distance d from the top-left and bottom-right corners.
    std::vector<std::pair<TColor, TColor>> Rings;
  };
  const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  const TColor dark3d = ColorToRGB(cl3DDkShadow), light3d = ColorToRGB(cl3DLight);
  const TColor top = Lighter(colour), bottom = Darker(colour);
  const std::vector<Case> cases = {
      {"lowered", TBorderStyle::bsNone, bvLowered, bvNone, 1, 0, {{shadow, light}, {top, bottom}}},
      {"raised", TBorderStyle::bsNone, bvRaised, bvNone, 1, 0, {{light, shadow}, {top, bottom}}},
      {"no bevel", TBorderStyle::bsNone, bvNone, bvNone, 1, 0, {{top, bottom}}},
      {"wide raised bevel, frame, inner lowered", TBorderStyle::bsNone, bvRaised, bvLowered, 2, 1,
       {{light, shadow}, {light, shadow}, {colour, colour}, {shadow, light}, {shadow, light}, {top, bottom}}},
      {"single border", TBorderStyle::bsSingle, bvRaised, bvNone, 1, 0,
       {{shadow, light}, {dark3d, light3d}, {light, shadow}, {top, bottom}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Label->SetBorderStyle(c.Style);
    Label->SetBevelOuter(c.Outer);
    Label->SetBevelInner(c.Inner);
    Label->SetBevelWidth(c.BevelWidth);
    Label->SetBorderWidth(c.BorderWidth);
    const TDBitmap& b = Drawn();
    ASSERT_EQ(b.Width(), W);
    const int n = static_cast<int>(c.Rings.size());
    for (int d = 0; d < n; ++d) {
      SCOPED_TRACE(d);
      EXPECT_EQ(At(b, d, d), c.Rings[d].first);
      EXPECT_EQ(At(b, W - 1 - d, H - 1 - d), c.Rings[d].second);
      if (d == n - 1) break;  // the gradient: exact at its corners only
      // Along the top and left edges, and the bottom and right ones.
      EXPECT_EQ(At(b, W / 2, d), c.Rings[d].first);
      EXPECT_EQ(At(b, d, H / 2), c.Rings[d].first);
      EXPECT_EQ(At(b, W / 2, H - 1 - d), c.Rings[d].second);
      EXPECT_EQ(At(b, W - 1 - d, H / 2), c.Rings[d].second);
    }
  }
}

TEST_F(DLabelTest, TextIsBlendedHiddenOrTurned) {
  Label->SetBounds(8, 8, 120, 120);
  Label->SetBevelOuter(bvNone);
  Label->SetFontColor(clBlack);
  Label->SetAlignment(taCenter);
  TDBitmap background;
  background.CopyFrom(&Drawn());
  Label->SetCaption("MMMMMMMM");
  // The pixels the text changed: how many are black, how many other, and
  // the size of the area they cover.
  struct Ink {
    int Black = 0, Other = 0, Width = 0, Height = 0;
  };
  auto inkOf = [&background](const TDBitmap& B) {
    Ink k;
    int l = B.Width(), t = B.Height(), r = -1, bo = -1;
    for (int y = 0; y < B.Height(); ++y)
      for (int x = 0; x < B.Width(); ++x) {
        if (B.Pixel(x, y) == background.Pixel(x, y)) continue;
        ++(PixelToColor(B.Pixel(x, y)) == clBlack ? k.Black : k.Other);
        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), bo = std::max(bo, y);
      }
    k.Width = r - l + 1, k.Height = bo - t + 1;
    return k;
  };
  const Ink plain = inkOf(Drawn());
  EXPECT_GT(plain.Black, 0);
  EXPECT_GT(plain.Width, 2 * plain.Height);

  Label->SetFontEffect(ef08);
  const Ink half = inkOf(Drawn());
  EXPECT_EQ(half.Black, 0);
  EXPECT_GT(half.Other, 0);

  Label->SetFontEffect(ef00);
  const Ink none = inkOf(Drawn());
  EXPECT_EQ(none.Black + none.Other, 0);

  // A quarter turn stands the line up.
  Label->SetFontEffect(ef16);
  Label->SetFontAngle(256);
  const Ink turned = inkOf(Drawn());
  EXPECT_GT(turned.Black, 0);
  EXPECT_GT(turned.Height, 2 * turned.Width);
}

TEST_F(DLabelTest, TheSegmentDisplayLightsTheDigitsSegments) {
  Label->SetBevelOuter(bvNone);
  TDispl settings;
  settings.SetEnabled(true);
  settings.SetFormat("88");
  settings.SetColorA(clLime);
  settings.SetColorD(clGreen);
  Label->SetDispl(settings);
  auto count = [](const TDBitmap& B, TColor C) {
    int n = 0;
    for (int y = 0; y < B.Height(); ++y)
      for (int x = 0; x < B.Width(); ++x) n += PixelToColor(B.Pixel(x, y)) == C;
    return n;
  };
  Label->SetCaption("8");
  const int eightLit = count(Drawn(), clLime), eightDark = count(*Label->Bitmap(), clGreen);
  Label->SetCaption("1");
  const int oneLit = count(Drawn(), clLime), oneDark = count(*Label->Bitmap(), clGreen);
  // "8" in the second cell: every segment of one digit lit, the blank first cell dark.
  EXPECT_GT(eightLit, 0);
  EXPECT_EQ(eightLit, eightDark);
  EXPECT_GT(oneLit, 0);
  EXPECT_LT(oneLit, eightLit);
  EXPECT_EQ(oneLit + oneDark, eightLit + eightDark);
  // A change of a setting repaints.
  Label->Displ().SetEnabled(false);
  EXPECT_EQ(count(Drawn(), clLime), 0);
}

TEST_F(DLabelTest, AClickRaisesOnClickAndLeavesTheFocus) {
  auto* edit = new TDEdit(Form.get(), Form.get(), "EditName");
  edit->SetBounds(80, 8, 100, 22);
  edit->SetFocus();
  int clicks = 0;
  Label->OnClick = [&clicks](TComponent*) { ++clicks; };
  PostInput(Label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostInput(Label->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // Released outside: no click.
  PostInput(Label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostInput(Label->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(W + 20, 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(GetFocus(), edit->Handle());
  EXPECT_FALSE(GetWindowLongA(Label->Handle(), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(DLabelTest, TheAcceleratorMovesTheFocusToFocusControl) {
  auto* name = new TDEdit(Form.get(), Form.get(), "EditName");
  auto* other = new TDEdit(Form.get(), Form.get(), "EditOther");
  name->SetBounds(80, 8, 100, 22);
  other->SetBounds(80, 40, 100, 22);
  Label->SetCaption("&Name:");
  auto altN = [] { PostInput(GetFocus(), WM_SYSCHAR, 'n', 1 | (1 << 29)); };

  other->SetFocus();
  altN();
  EXPECT_EQ(GetFocus(), other->Handle());  // no FocusControl yet

  Label->SetFocusControl(name);
  altN();
  EXPECT_EQ(GetFocus(), name->Handle());

  other->SetFocus();
  name->SetEnabled(false);
  altN();
  EXPECT_EQ(GetFocus(), other->Handle());
}

}  // namespace
