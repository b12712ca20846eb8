// The zoomable image control in a real window, driven by real mouse, key and
// wheel messages: scroll state, clamping, bar clicks, dragging, wheel, zoom
// and its settings in the configuration file.
#include "kit/uDImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bitmap/uDBitmap.h"
#include "config/uDIniFile.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"
#include "toolkit/uForm.h"

// After the kit's headers: windows.h brings macros of the same names (RGB).
#include <windows.h>

namespace {

// The size of the image control, not of the form, which is made larger so that the control fits
// with a margin.
constexpr int ClientW = 300, ClientH = 200;
constexpr TColor Fill = clRed;

// The helpers send messages straight to the control's window, so its handler has finished when
// they return and a test can check the state on the next line.
class ImageTest : public testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr, "Form");
    Form->SetBounds(40, 40, ClientW + 60, ClientH + 80);
    Image = new TDImage(Form.get(), Form.get(), "Image");
    Image->SetBounds(10, 10, ClientW, ClientH);
    // One flat colour over the whole bitmap: a pixel that differs from Fill was drawn by the
    // control itself.
    Image->OnFill = [](TComponent* Sender) { static_cast<TDImage*>(Sender)->Bitmap()->BarAll(Fill, ef16); };
    Form->Show();
    HoldShift(0);
  }
  void TearDown() override { HoldShift(0); }

  // The content, then a paint, so that the bar geometry is that of the screen.
  void Content(int W, int H) {
    // Right and bottom belong to the rectangle, hence the - 1: a width of 1000 runs from 0 to 999.
    Image->SetContentRect({0, 0, W - 1, H - 1});
    Paint();
  }
  void Paint() {
    // Invalidate() alone would leave the paint to a message loop, which most of these tests do not
    // run; UpdateWindow has it done before the next line.
    Image->Invalidate();
    UpdateWindow(Image->Handle());
  }
  void Send(UINT Msg, WPARAM W, int X, int Y) { SendMessageA(Image->Handle(), Msg, W, MAKELPARAM(X, Y)); }
  void Click(int X, int Y) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, X, Y);
    Send(WM_LBUTTONUP, 0, X, Y);
  }
  // A key press without its release and without a character message; a test that needs the release
  // sends WM_KEYUP itself.
  void Key(UINT Vk) { SendMessageA(Image->Handle(), WM_KEYDOWN, Vk, 1); }
  // A wheel turn with the pointer at client (X, Y).
  void Wheel(int Delta, int X, int Y) {
    // Wheel messages carry screen coordinates, unlike the button and move messages of Send(). The
    // key flags in the low word stay 0, so Shift, Ctrl and Alt reach the control through
    // HoldShift() alone.
    POINT p{X, Y};
    ClientToScreen(Image->Handle(), &p);
    SendMessageA(Image->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, Delta), MAKELPARAM(p.x, p.y));
  }
  // Handles what is waiting and returns when the queue is empty, so a caller that expects later
  // messages has to call it again.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  int BW() const { return Image->BarWidth(); }
  int BH() const { return Image->BarHeight(); }
  // The number of lines is a user setting, so the expected offsets are worked out from it. The 3
  // remains if the call fails.
  static int WheelLines() {
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return static_cast<int>(lines);
  }

  std::unique_ptr<TForm> Form;
  TDImage* Image = nullptr;
};

TEST_F(ImageTest, StartsEmptyWithoutBarsAndWithTheDocumentedDefaults) {
  EXPECT_EQ(Image->Zoom(), 1.0);
  EXPECT_FALSE(Image->EnableZoom);
  EXPECT_EQ(Image->DisplayMode(), dmCustom);
  EXPECT_TRUE(Image->HotTrack());
  EXPECT_EQ(Image->Color, clAppWorkSpace);
  EXPECT_EQ(Image->ContentRect(), (TDRect{0, 0, 0, 0}));
  // The bar sizes depend on the system, which is why the other tests reckon with BW() and BH()
  // instead of fixed numbers.
  EXPECT_EQ(Image->BarWidth(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(Image->BarHeight(), GetSystemMetrics(SM_CYHSCROLL));
}

TEST_F(ImageTest, ScrollStateFollowsTheContentSize) {
  struct Case {
    const char* What;
    int W, H;
    int HorzBar, VertBar;
  };
  // One bar can call for the other. Content of 300 × 250 is as wide as the control, but its height
  // needs a vertical bar; with bars of 17 pixels that leaves 283 columns, so a horizontal bar
  // follows. In the same way content 400 wide gets a horizontal bar, which takes the rows that a
  // height just under 200 needs. Content that fits the bare control gets neither.
  const Case cases[] = {
      {"fits", ClientW - 50, ClientH - 50, 0, 0},
      {"fits only without a horizontal bar, not taller", ClientW - BW() / 2, ClientH - BH() / 2, 0, 0},
      {"fits only without a horizontal bar, short", ClientW - BW() / 2, ClientH / 2, 0, 0},
      {"exactly as wide, taller", ClientW, ClientH + 50, 1, 1},
      {"wider, fits only without a horizontal bar", ClientW + 100, ClientH - BH() / 2, 1, 1},
      {"wider, short", ClientW + 100, ClientH / 2, 1, 0},
      {"narrow, taller", ClientW / 2, ClientH * 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Content(c.W, c.H);
    EXPECT_EQ(Image->HorzBar(), c.HorzBar);
    EXPECT_EQ(Image->VertBar(), c.VertBar);
    // Each bar takes its thickness from the other direction: the vertical one narrows the view,
    // the horizontal one lowers it.
    EXPECT_EQ(Image->VisibleWidth(), ClientW - c.VertBar * BW());
    EXPECT_EQ(Image->VisibleHeight(), ClientH - c.HorzBar * BH());
    // The maximum is negative when the content is smaller than the view: 250 - 300 = -50 in the
    // first case. The offset itself stops at 0, hence the std::max below.
    EXPECT_EQ(Image->MaxOffsetX(), c.W - Image->VisibleWidth());
    EXPECT_EQ(Image->MaxOffsetY(), c.H - Image->VisibleHeight());
    // The bars are drawn over what OnFill drew; elsewhere the fill stays.
    const TDBitmap& b = *Image->Bitmap();
    EXPECT_EQ(b.Pixel(ClientW - 3, ClientH / 2) != ColorToPixel(Fill), c.VertBar == 1);
    EXPECT_EQ(b.Pixel(ClientW / 2, ClientH - 3) != ColorToPixel(Fill), c.HorzBar == 1);
    EXPECT_EQ(b.Pixel(ClientW / 2, ClientH / 2), ColorToPixel(Fill));
    // Every scroll request stays within the maxima.
    Image->ScrollTo(100000, 100000);
    EXPECT_EQ(Image->OffsetX(), std::max(Image->MaxOffsetX(), 0));
    EXPECT_EQ(Image->OffsetY(), std::max(Image->MaxOffsetY(), 0));
    // Back to the origin, so that the next case does not start from a scrolled view.
    Image->ScrollTo(0, 0);
  }
}

TEST_F(ImageTest, ZoomScalesTheContentAndRoundsHalvesToEven) {
  Image->SetContentRect({0, 0, 4, 2});  // 5 × 3
  // Two halves are needed to pin the rule down: rounding up would make 2.5 a 3, and cutting off
  // would make 1.5 a 1.
  Image->SetZoom(0.5);
  EXPECT_EQ(Image->ZoomedWidth(), 2);   // 2.5
  EXPECT_EQ(Image->ZoomedHeight(), 2);  // 1.5
  Image->SetZoom(64.0);
  // 5 × 64 = 320 is wider than 300 and brings the horizontal bar. The height of 3 × 64 = 192 would
  // fit in 200, but not in what that bar leaves, so the vertical bar comes as well.
  EXPECT_EQ(Image->ZoomedWidth(), 320);
  EXPECT_EQ(Image->HorzBar(), 1);
  EXPECT_EQ(Image->VertBar(), 1);

  // Both setters stop at the bounds; 0, below and NaN mean 1.
  struct Case {
    double Value, Zoom;
  };
  const Case cases[] = {{1000.0, MaxZoom}, {1e-9, MinZoom}, {0.0, 1.0}, {-2.0, 1.0}, {std::nan(""), 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    // Starting from 3.0 shows that a result of 1.0 was really set and is not just the zoom left by
    // the case before.
    Image->SetZoom(3.0);
    Image->SetZoom(c.Value);
    EXPECT_EQ(Image->Zoom(), c.Zoom);
    Image->SetZoom(3.0);
    Image->ZoomCentered(c.Value);
    EXPECT_EQ(Image->Zoom(), c.Zoom);
  }
}

TEST_F(ImageTest, OffsetsAreClampedAndKeysScroll) {
  Content(1000, 800);
  const int maxX = Image->MaxOffsetX(), maxY = Image->MaxOffsetY();
  Image->ScrollTo(5000, -10);
  EXPECT_EQ(Image->OffsetX(), maxX);
  EXPECT_EQ(Image->OffsetY(), 0);
  Image->ScrollTo(-5, 99999);
  EXPECT_EQ(Image->OffsetX(), 0);
  EXPECT_EQ(Image->OffsetY(), maxY);

  struct Step {
    UINT Key;
    int X, Y;
  };
  const int page = Image->VisibleHeight();
  // The steps build on one another, each starting at the offset the previous key left. An arrow
  // moves 24 pixels and a page is the visible height. The second VK_LEFT and the VK_DOWN after
  // VK_END push against an edge and must change nothing.
  const Step steps[] = {
      {VK_HOME, 0, 0},          {VK_DOWN, 0, 24},   {VK_NEXT, 0, 24 + page}, {VK_PRIOR, 0, 24},
      {VK_RIGHT, 24, 24},       {VK_LEFT, 0, 24},   {VK_LEFT, 0, 24},        {VK_UP, 0, 0},
      {VK_END, 0, maxY},        {VK_DOWN, 0, maxY}, {VK_HOME, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Key);
    Key(s.Key);
    EXPECT_EQ(Image->OffsetX(), s.X);
    EXPECT_EQ(Image->OffsetY(), s.Y);
  }
  // Modified keys do not scroll.
  HoldShift(ssShift);
  Key(VK_END);
  // The last step left the offset at 0, so an End that scrolled would show up as maxY.
  EXPECT_EQ(Image->OffsetY(), 0);

  // Offsets beyond the content are brought back by the next render.
  Content(1000, 800);
  Image->ScrollTo(maxX, maxY);
  // Narrower content lowers the maximum: with 17-pixel bars it falls from 1000 - 283 = 717 to 320
  // - 283 = 37, and the old offset of 717 has to follow.
  Content(ClientW + 20, 800);
  EXPECT_EQ(Image->OffsetX(), Image->MaxOffsetX());
  EXPECT_LT(Image->OffsetX(), maxX);
}

TEST_F(ImageTest, ScrollIntoViewMovesTheShortestWay) {
  Content(2000, 2000);
  Image->ScrollTo(500, 500);
  // The zoom is still 1, so the content rectangles below and the offsets are in the same unit.
  const int vw = Image->VisibleWidth(), vh = Image->VisibleHeight();
  // Already inside: nothing.
  Image->ScrollIntoView({510, 510, 520, 520});
  EXPECT_EQ(Image->OffsetX(), 500);
  EXPECT_EQ(Image->OffsetY(), 500);
  // Right of and below the view: its far edge comes to the view's edge.
  Image->ScrollIntoView({500 + vw + 10, 500 + vh + 5, 500 + vw + 20, 500 + vh + 9});
  // The right edge is part of the rectangle. Column 520 + vw becomes the last visible one when the
  // view starts at 520 + vw - (vw - 1) = 521; downwards it is 509 + vh and 510.
  EXPECT_EQ(Image->OffsetX(), 521);
  EXPECT_EQ(Image->OffsetY(), 510);
  // Left of and above: the near edge comes to the top-left.
  Image->ScrollIntoView({400, 450, 410, 460});
  EXPECT_EQ(Image->OffsetX(), 400);
  EXPECT_EQ(Image->OffsetY(), 450);
  // Wider than the view on both sides: nothing.
  Image->ScrollIntoView({300, 300, 400 + vw + 10, 450 + vh + 10});
  // The rectangle sticks out on both sides in both directions, so no offset could show it whole
  // and the view stays where it is.
  EXPECT_EQ(Image->OffsetX(), 400);
  EXPECT_EQ(Image->OffsetY(), 450);
}

TEST_F(ImageTest, HitTestFindsEveryPartOfTheBars) {
  Content(3000, 3000);
  Image->ScrollTo(1000, 1000);
  // The thumb positions read below come from the last paint, so the scroll has to be painted
  // first.
  Paint();
  const int W = ClientW, H = ClientH;
  const int hf = Image->HorzThumbFirst(), hl = Image->HorzThumbLast();
  const int vf = Image->VertThumbFirst(), vl = Image->VertThumbLast();
  // Makes sure that there is some track between each thumb and both its arrows. Without it the
  // points one pixel beside the thumb could fall on an arrow and the page cases would fail for the
  // wrong reason.
  ASSERT_GT(hf, BW() + 1);
  ASSERT_LT(hl, Image->VisibleWidth() - BW() - 2);
  ASSERT_GT(vf, BH() + 1);
  ASSERT_LT(vl, Image->VisibleHeight() - BH() - 2);
  struct Case {
    int X, Y;
    TImageHit Hit;
  };
  // Points outside the control and the corner between the bars count as content. The first and
  // last pixel of a thumb both belong to it; one pixel further is the track.
  const Case cases[] = {
      {W / 2, H / 2, ihContent},
      {-1, 5, ihContent},
      {W, 5, ihContent},
      {W - 1, H - 1, ihContent},  // the corner between the bars
      {1, H - 2, ihLeftArrow},
      {hf - 1, H - 2, ihPageLeft},
      {hf, H - 2, ihHorzThumb},
      {hl, H - 2, ihHorzThumb},
      {hl + 1, H - 2, ihPageRight},
      {Image->VisibleWidth() - 1, H - 2, ihRightArrow},
      {W - 2, 1, ihUpArrow},
      {W - 2, vf - 1, ihPageUp},
      {W - 2, (vf + vl) / 2, ihVertThumb},
      {W - 2, vl + 1, ihPageDown},
      {W - 2, Image->VisibleHeight() - 1, ihDownArrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    EXPECT_EQ(Image->HitTest(c.X, c.Y), c.Hit);
  }
}

TEST_F(ImageTest, BarClicksStepAndShiftClickJumps) {
  Content(2000, 1500);
  // The middle of each bar's thickness, so that these clicks hit the bars whatever size the system
  // gives them.
  const int y = ClientH - BH() / 2, x = ClientW - BW() / 2;
  // A short click on an arrow or a track makes one step.
  Click(Image->VisibleWidth() - 2, y);
  EXPECT_EQ(Image->OffsetX(), 24);
  // Brings the thumb to the new offset before the next click is tested against it.
  Paint();
  // Five pixels before the arrow, on the track beyond the thumb: one page, added to the 24 of the
  // arrow.
  Click(Image->VisibleWidth() - BW() - 5, y);
  EXPECT_EQ(Image->OffsetX(), 24 + Image->VisibleWidth());
  Paint();
  Click(x, Image->VisibleHeight() - BH() - 5);
  EXPECT_EQ(Image->OffsetY(), Image->VisibleHeight());
  // The release has to end the press, or the bar would go on repeating.
  EXPECT_EQ(Image->PressedArea(), ihNone);

  // With Shift the view jumps in proportion to where the track was clicked.
  Image->ScrollTo(0, 0);
  Paint();
  HoldShift(ssShift);
  const int px = Image->VisibleWidth() - BW() - 30;
  ASSERT_EQ(Image->HitTest(px, y), ihPageRight);
  Click(px, y);
  // The click's distance from the left arrow, as a share of the track between the arrows, is
  // applied to the largest offset. With 17-pixel bars the track is 283 - 34 = 249 long and px is
  // 236, so the view goes to 219 × 1717 / 249, about 1510.
  EXPECT_EQ(Image->OffsetX(),
            RoundDiv((px - BW()) * Image->MaxOffsetX(), Image->VisibleWidth() - 2 * BW()));
  Paint();
  const int py = Image->VisibleHeight() - BH() - 30;
  ASSERT_EQ(Image->HitTest(x, py), ihPageDown);
  Click(x, py);
  EXPECT_EQ(Image->OffsetY(),
            RoundDiv((py - BH()) * Image->MaxOffsetY(), Image->VisibleHeight() - 2 * BH()));
}

TEST_F(ImageTest, HoldingATrackRepeatsUntilTheThumbReachesThePointer) {
  // Very tall content makes a page a small part of the whole, so it takes many repeats to reach
  // the pointer.
  Content(ClientW / 2, 6000);
  const int x = ClientW - BW() / 2, y = Image->VisibleHeight() * 3 / 4;
  ASSERT_EQ(Image->HitTest(x, y), ihPageDown);
  // The real pointer held there too, so that no move of it ends the repeat.
  POINT p{x, y};
  ClientToScreen(Image->Handle(), &p);
  SetCursorPos(p.x, p.y);
  // Handles the move that placing the pointer may cause, so that it is out of the way before the
  // press.
  Pump();
  Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
  EXPECT_EQ(Image->OffsetY(), Image->VisibleHeight());  // the first step at once
  EXPECT_EQ(Image->PressedArea(), ihPageDown);
  // The repeats arrive while Pump() runs. The limit of 300 rounds, about three seconds of sleep,
  // turns a repeat that does not end into a failure instead of a hang.
  for (int i = 0; i < 300 && Image->PressedArea() != ihNone; ++i) {
    Pump();
    Sleep(10);
  }
  EXPECT_EQ(Image->PressedArea(), ihNone);
  Paint();
  // The thumb moves less than its length per step, so it stops under the pointer.
  EXPECT_EQ(Image->HitTest(x, y), ihVertThumb) << Image->OffsetY() << " " << Image->VertThumbFirst();
  // Short of the maximum, so it was the pointer that ended the repeat and not the end of the
  // content.
  EXPECT_LT(Image->OffsetY(), Image->MaxOffsetY());
  Send(WM_LBUTTONUP, 0, x, y);
}

TEST_F(ImageTest, ThumbAndHandDragScroll) {
  Content(3000, 2000);
  const int y = ClientH - BH() / 2;
  const int thumb = Image->HorzThumbFirst() + 2;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, thumb, y);
  EXPECT_EQ(Image->PressedArea(), ihHorzThumb);
  Send(WM_MOUSEMOVE, MK_LBUTTON, thumb + 40, y);
  // A thumb drag scales by the full content width, not by the largest offset as a Shift click
  // does. With 17-pixel bars 40 pixels of thumb are 40 × 3000 / 249, about 482 pixels of content.
  EXPECT_EQ(Image->OffsetX(), RoundDiv(40 * 3000, Image->VisibleWidth() - 2 * BW()));
  Send(WM_LBUTTONUP, 0, thumb + 40, y);
  EXPECT_EQ(Image->PressedArea(), ihNone);

  // Without HandScroll or Shift a drag in the content does nothing.
  Image->ScrollTo(500, 500);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 150, 100);
  Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 60);
  Send(WM_LBUTTONUP, 0, 100, 60);
  EXPECT_EQ(Image->OffsetX(), 500);
  EXPECT_EQ(Image->OffsetY(), 500);

  Image->HandScroll = true;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 150, 100);
  Send(WM_MOUSEMOVE, MK_LBUTTON, 153, 102);  // below the drag threshold
  EXPECT_EQ(Image->OffsetX(), 500);
  Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 60);
  // The distance counts from the press and not from where the threshold was passed: 500 + (150 -
  // 100) = 550 and 500 + (100 - 60) = 540.
  EXPECT_EQ(Image->OffsetX(), 550);
  EXPECT_EQ(Image->OffsetY(), 540);
  // Against the edge and back: the content follows at once.
  Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 1000);
  // The pull asks for 500 + 100 - 1000 = -400, which is held at 0.
  EXPECT_EQ(Image->OffsetY(), 0);
  Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 990);
  // Counted from the press this would still be -390 and the view would stay at 0. The excess
  // beyond the edge must therefore be dropped, so that 10 pixels back give an offset of 10.
  EXPECT_EQ(Image->OffsetY(), 10);
  Send(WM_LBUTTONUP, 0, 100, 990);
}

TEST_F(ImageTest, TheHandCursorShowsOnlyWhenThereIsSomethingToScroll) {
  // WM_SETCURSOR carries no position, so the control answers for the place of the last mouse move;
  // that is why a move is sent before the pointer's place matters.
  auto cursorShown = [&] {
    SendMessageA(Image->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Image->Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  Image->HandScroll = true;
  Content(ClientW - 50, ClientH - 50);
  Send(WM_MOUSEMOVE, 0, 100, 100);
  EXPECT_NE(cursorShown(), ScreenCursor(crHandOpen));
  Content(3000, 3000);
  Send(WM_MOUSEMOVE, 0, 120, 120);
  EXPECT_EQ(cursorShown(), ScreenCursor(crHandOpen));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 120, 120);
  EXPECT_EQ(cursorShown(), ScreenCursor(crHandClosed));
  Send(WM_LBUTTONUP, 0, 120, 120);
  // Over a bar: the arrow.
  Send(WM_MOUSEMOVE, 0, ClientW - 2, ClientH / 2);
  EXPECT_EQ(cursorShown(), ScreenCursor(crArrow));
  // If the hand cursors failed to load, the comparisons above could match null with null and prove
  // nothing.
  EXPECT_NE(ScreenCursor(crHandOpen), nullptr);
  EXPECT_NE(ScreenCursor(crHandClosed), nullptr);
  // Without HandScroll, holding Shift shows the hand until the key goes up.
  Image->HandScroll = false;
  // Takes the pointer off the bar, where the arrow would be shown with or without Shift.
  Send(WM_MOUSEMOVE, 0, 120, 120);
  HoldShift(ssShift);
  // HoldShift() sets the key's state and this message tells the control about it. No mouse move
  // follows, so the key message itself has to bring the hand.
  Key(VK_SHIFT);
  EXPECT_EQ(cursorShown(), ScreenCursor(crHandOpen));
  HoldShift(0);
  SendMessageA(Image->Handle(), WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0000001));
  EXPECT_NE(cursorShown(), ScreenCursor(crHandOpen));
}

TEST_F(ImageTest, WheelScrollsLinesAndOverTheHorizontalBarSideways) {
  Content(3000, 3000);
  const int lines = WheelLines();
  Send(WM_MOUSEMOVE, 0, 150, 100);
  Wheel(-WHEEL_DELTA, 150, 100);
  // A notch towards the user scrolls down by the system's number of lines at 24 pixels each: 72
  // with a setting of 3.
  EXPECT_EQ(Image->OffsetY(), lines * 24);
  EXPECT_EQ(Image->OffsetX(), 0);

  // Ten pixels past the thumb, on the track. The move sent next makes this the hot area, and the
  // wheel then turns sideways.
  const int y = ClientH - BH() / 2, x = Image->HorzThumbLast() + 10;
  Send(WM_MOUSEMOVE, 0, x, y);
  ASSERT_EQ(Image->HotArea(), ihPageRight);
  Wheel(-WHEEL_DELTA, x, y);
  EXPECT_EQ(Image->OffsetX(), lines * 24);
  Wheel(WHEEL_DELTA, x, y);
  EXPECT_EQ(Image->OffsetX(), 0);
  // The vertical offset is still that of the first notch: the two turns over the bar did not touch
  // it.
  EXPECT_EQ(Image->OffsetY(), lines * 24);
  // With Shift a notch is a page.
  HoldShift(ssShift);
  Wheel(-WHEEL_DELTA, x, y);
  EXPECT_EQ(Image->OffsetX(), Image->VisibleWidth());
  // Alt turns do nothing.
  HoldShift(ssAlt);
  Wheel(-WHEEL_DELTA, x, y);
  EXPECT_EQ(Image->OffsetX(), Image->VisibleWidth());
  // A tilt to the right scrolls right.
  HoldShift(0);
  UINT chars = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0);
  SendMessageA(Image->Handle(), WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  // The tilt adds to the page scrolled before, since the Alt turn in between left the offset
  // alone.
  EXPECT_EQ(Image->OffsetX(), Image->VisibleWidth() + static_cast<int>(chars) * 24);
}

TEST_F(ImageTest, CtrlWheelZoomsKeepingTheCentreOnlyWhenEnabled) {
  Content(2000, 1600);
  int zoomChanges = 0;
  Image->OnZoomChange = [&](TComponent*) { ++zoomChanges; };
  HoldShift(ssCtrl);
  Image->ScrollTo(500, 400);
  Wheel(WHEEL_DELTA, 100, 100);
  // With zooming disabled, Ctrl and the wheel neither zoom nor scroll.
  EXPECT_EQ(Image->Zoom(), 1.0);
  EXPECT_EQ(Image->OffsetX(), 500);

  Image->EnableZoom = true;
  // A zoom by the wheel ends a fit mode.
  Image->SetDisplayMode(dmFitImage);
  Wheel(WHEEL_DELTA, 100, 100);
  EXPECT_EQ(Image->DisplayMode(), dmCustom);
  struct Case {
    const char* What;
    int X, Y;
  };
  // The second case asks for far more than the maximum and so starts clamped in the corner, where
  // an offset limited by the old content size would lose the centre.
  const Case cases[] = {{"middle", 500, 400}, {"bottom-right edge", 100000, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Image->SetZoom(1.0);
    // The offsets are limited by the size of the zoomed content, so the return to 1.0 is painted
    // before the view is placed.
    Paint();
    Image->ScrollTo(c.X, c.Y);
    const double vw = Image->VisibleWidth(), vh = Image->VisibleHeight();
    // The middle of the view in content pixels, taken at zoom 1. Later checks divide by the zoom
    // to get back to this unit, and allow 2 pixels because offsets are whole numbers.
    const double cx = Image->OffsetX() + vw / 2, cy = Image->OffsetY() + vh / 2;
    zoomChanges = 0;
    // A notch is a fourth root of two: four double the zoom. Eight notches
    // in a row, faster than the view repaints.
    for (int i = 0; i < 4; ++i) Wheel(WHEEL_DELTA, 100, 100);
    EXPECT_NEAR(Image->Zoom(), 2.0, 1e-9);
    EXPECT_NEAR((Image->OffsetX() + vw / 2) / Image->Zoom(), cx, 2.0);
    EXPECT_NEAR((Image->OffsetY() + vh / 2) / Image->Zoom(), cy, 2.0);
    for (int i = 0; i < 4; ++i) Wheel(WHEEL_DELTA, 100, 100);
    EXPECT_NEAR(Image->Zoom(), 4.0, 1e-9);
    // One call of the handler for each notch, none merged although no paint came between them.
    EXPECT_EQ(zoomChanges, 8);
    EXPECT_NEAR((Image->OffsetX() + vw / 2) / Image->Zoom(), cx, 2.0);
    EXPECT_NEAR((Image->OffsetY() + vh / 2) / Image->Zoom(), cy, 2.0);
    Paint();
    EXPECT_EQ(Image->ZoomedWidth(), 8000);
    for (int i = 0; i < 8; ++i) Wheel(-WHEEL_DELTA, 100, 100);
    // Eight notches back undo the eight forward, up to the rounding of the floating-point steps.
    EXPECT_NEAR(Image->Zoom(), 1.0, 1e-9);
  }
}

TEST_F(ImageTest, DisplayModesFitTheContent) {
  Image->SetContentRect({0, 0, 599, 99});  // 600 × 100
  Image->SetDisplayMode(dmFitImage);
  EXPECT_DOUBLE_EQ(Image->Zoom(), 0.5);  // min(200 / 100, 300 / 600)
  Image->SetDisplayMode(dmFitHeight);
  Paint();
  // The content is then wider than the view, so a horizontal bar appears and the fit is to the
  // height it leaves: with a 17-pixel bar 183 / 100 = 1.83 and not 2.
  EXPECT_DOUBLE_EQ(Image->Zoom(), double(Image->VisibleHeight()) / 100);
  Image->SetDisplayMode(dmCustom);
  Image->SetZoom(3.0);
  Paint();
  // In dmCustom a paint leaves the zoom as it was set.
  EXPECT_EQ(Image->Zoom(), 3.0);
}

TEST_F(ImageTest, SettingsGoThroughTheConfigurationFile) {
  ScratchDir dir;
  const std::string file = dir.File("Typekeeper.ini");
  Content(3000, 3000);
  Image->SetDisplayMode(dmFitHeight);
  Image->SetZoom(1.5);
  Image->ScrollTo(120, 340);
  Image->Center = false;
  Image->Grate = true;
  Image->GrateColor = RGB(0x12, 0x34, 0x56);
  {
    TDIniFile ini(file);
    // True writes the settings to the ini object and false reads them from it; the file itself is
    // written by Save().
    Image->RWOptions(ini, true);
    ASSERT_TRUE(ini.Save());
  }
  const std::string text = ScratchDir::Read(file);
  // The section is made of the form's name and the control's name, and the mode is stored by name,
  // not as a number.
  EXPECT_NE(text.find("[Form.Image]"), std::string::npos) << text;
  EXPECT_NE(text.find("DisplayMode=dmFitHeight"), std::string::npos) << text;

  // The same form and the same name lead this second control to the section that the first one
  // wrote.
  TDImage other(nullptr, Form.get(), "Image");
  {
    TDIniFile ini(file);
    other.RWOptions(ini, false);
  }
  EXPECT_EQ(other.Zoom(), Image->Zoom());
  EXPECT_EQ(other.OffsetX(), Image->OffsetX());
  EXPECT_EQ(other.OffsetY(), Image->OffsetY());
  EXPECT_EQ(other.DisplayMode(), dmFitHeight);
  EXPECT_FALSE(other.Center);
  EXPECT_TRUE(other.Grate);
  EXPECT_EQ(other.GrateColor, RGB(0x12, 0x34, 0x56));

  // Without a "Zoom" key the zoom returns to 1.0; other missing keys keep the value.
  ScratchDir emptyDir;
  TDIniFile ini(emptyDir.File("Typekeeper.ini"));
  other.RWOptions(ini, false);
  EXPECT_EQ(other.Zoom(), 1.0);
  EXPECT_EQ(other.OffsetX(), Image->OffsetX());
  EXPECT_FALSE(other.Center);
  // A zoom of 0 or below from an edited file would show nothing.
  ini.WriteString("Form.Image", "Zoom", "-2");
  // Away from 1.0 first, so that the check below can be met only by the read.
  other.SetZoom(3.0);
  other.RWOptions(ini, false);
  EXPECT_EQ(other.Zoom(), 1.0);
}

TEST_F(ImageTest, CtrlCPutsTheWholeViewOnTheClipboard) {
  Content(3000, 3000);
  // Emptied first, so that a picture found later comes from Ctrl + C. It is closed again because
  // the control has to open the clipboard itself.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  HoldShift(ssCtrl);
  Key('C');
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle still belongs to the clipboard: it is locked and unlocked here but must not be
  // freed.
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  const auto* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  ASSERT_NE(info, nullptr);
  // The size of the control, not of the 3000 × 3000 content. The height may be negative, which
  // marks a bitmap stored from the top down.
  EXPECT_EQ(info->biWidth, ClientW);
  EXPECT_EQ(std::abs(info->biHeight), ClientH);
  GlobalUnlock(dib);
  CloseClipboard();
}

TEST_F(ImageTest, TheFrameRateIsDrawnTopRightOnceASecondHasPassed) {
  Image->DrawFPS = true;
  // Content that fits, so that no bar reaches into the counted area.
  Content(ClientW - 50, ClientH - 50);
  // Counts the pixels that are not Fill in a band along the top of the right half, rows 2 to 15,
  // where the text is expected.
  auto textPixels = [&] {
    int n = 0;
    for (int y = 2; y < 16; ++y)
      for (int x = ClientW / 2; x < ClientW - 2; ++x) n += Image->Bitmap()->Pixel(x, y) != ColorToPixel(Fill);
    return n;
  };
  EXPECT_EQ(textPixels(), 0);
  // A little over a second, so that the next paint has a rate to show.
  Sleep(1100);
  Paint();
  EXPECT_GT(textPixels(), 0);
}

TEST_F(ImageTest, AFaultyFillHandlerIsReportedAndTheBarsAreStillDrawn) {
  // Nothing in the test catches this, so the control has to stop it before it leaves the paint.
  Image->OnFill = [](TComponent*) { throw std::runtime_error("no content"); };
  Content(3000, 3000);
  EXPECT_EQ(Image->VertBar(), 1);
  // A length above 0 shows that the bars were still laid out after the handler had failed.
  EXPECT_GT(Image->VertBarLength(), 0);
}

}  // namespace
