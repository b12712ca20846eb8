// The kit's base window: a change of the background options reaches the
// windows that are already open, on the screen and in their back buffers;
// a maximised window shown again stays where maximising put it.
#include "kit/uDForm.h"

#include <gtest/gtest.h>

#include <memory>

#include "bitmap/uDBitmap.h"
#include "kit/uDLabel.h"
#include "support/TestApplication_win.h"
#include "toolkit/uStdCtrls.h"

// After the kit's headers: windows.h brings macros of the same names (RGB).
#include <windows.h>

namespace {

class BackgroundOptions : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetBackgroundOptions(false, clBtnFace);
  }
  void TearDown() override { SetBackgroundOptions(true, clBtnFace); }

  static std::unique_ptr<TDForm> OpenForm(const char* Name) {
    auto form = std::make_unique<TDForm>(nullptr, Name);
    form->SetClientSize(200, 100);
    form->Show();
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    return form;
  }
  // The colour the screen shows in the middle of the form's client area.
  static TColor ScreenColour(const TDForm& Form) {
    HDC dc = GetDC(Form.Handle());
    const COLORREF c = GetPixel(dc, 100, 90);
    ReleaseDC(Form.Handle(), dc);
    return static_cast<TColor>(c);
  }
};

TEST_F(BackgroundOptions, AChangeRepaintsTheOpenWindowsAndTheirLabels) {
  auto plain = OpenForm("fPlain");
  auto label = new TDLabel(plain.get(), plain.get(), "LabelName", "Name");
  label->SetDesignBounds(8, 8, 60, 20);
  // A system label shows the window's background through.
  auto shownThrough = new TLabel(plain.get(), plain.get(), "LabelThrough", "x");
  shownThrough->SetBounds(100, 8, 90, 20);
  auto own = OpenForm("fOwnColour");
  own->Color = clYellow;
  own->UpdateBackground(true);
  ASSERT_EQ(ScreenColour(*plain), ColorToRGB(clBtnFace));

  SetBackgroundOptions(false, clRed);
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(plain->Color, clRed);
  EXPECT_EQ(label->Color, clRed);
  EXPECT_EQ(PixelToColor(plain->BackBitmap()->Pixel(100, 90)), ColorToRGB(clRed));
  EXPECT_EQ(ScreenColour(*plain), ColorToRGB(clRed));
  HDC dc = GetDC(shownThrough->Handle());
  EXPECT_EQ(static_cast<TColor>(GetPixel(dc, 80, 10)), ColorToRGB(clRed));
  ReleaseDC(shownThrough->Handle(), dc);
  // A window with a colour of its own keeps it.
  EXPECT_EQ(own->Color, clYellow);

  // The texture alone changes the drawing too.
  SetBackgroundOptions(true, clRed);
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  TDBitmap& back = *plain->BackBitmap();
  bool textured = false;
  for (int x = 0; x < back.Width() && !textured; ++x) textured = PixelToColor(back.Pixel(x, 90)) != ColorToRGB(clRed);
  EXPECT_TRUE(textured);
  dc = GetDC(shownThrough->Handle());
  const TColor through = static_cast<TColor>(GetPixel(dc, 80, 10));
  ReleaseDC(shownThrough->Handle(), dc);
  EXPECT_GT(GetRValue(through), GetGValue(through) + 40) << std::hex << through;
}

// Hidden and shown again, as the file-extension window is between two
// openings: a maximised window keeps its place and size.
TEST(DFormPlacement, AMaximisedWindowShownAgainStaysMaximisedInPlace) {
  TestApplication();
  TDForm form(nullptr, "fMaximised");
  form.SetClientSize(300, 200);
  form.Show();
  ShowWindow(form.Handle(), SW_MAXIMIZE);
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_TRUE(IsZoomed(form.Handle()));
  RECT maximised;
  GetWindowRect(form.Handle(), &maximised);
  form.Hide();
  form.Show();
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  RECT again;
  GetWindowRect(form.Handle(), &again);
  EXPECT_TRUE(IsZoomed(form.Handle()));
  EXPECT_EQ(again.left, maximised.left);
  EXPECT_EQ(again.top, maximised.top);
  EXPECT_EQ(again.right, maximised.right);
  EXPECT_EQ(again.bottom, maximised.bottom);
}

}  // namespace
