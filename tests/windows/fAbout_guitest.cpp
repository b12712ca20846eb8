// The About window in a real window: its two grid views, the animation that
// runs only while the program is active and stops when the window closes,
// the logo's fitting, and what opening and closing it many times leaves.
#include "windows/fAbout.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap/uDBitmap.h"
#include "config/uStart.h"
#include "files/uFile.h"
#include "files/uProjectInfo.h"
#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uDImage.h"
#include "kit/uDTimer.h"
#include "kit/uDView.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"
#include "toolkit/uApplication.h"
#include "toolkit/uDBitmapWin.h"
#include "windows/fSysInfo.h"

namespace {

// Drives the one About window through its buttons, its timer and the activation message, and reads
// back grid cells, frame counts and bitmaps. Open shows the window and returns while it is open,
// so a test can pump messages and look at it in between. The window and the program's active state
// are shared by the whole process; TearDown therefore frees the one and resets the other, whatever
// state a test ended in. A reference from Open is valid until FreeAbout, and closing alone does
// not end it.
class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    Activate(true);
  }
  void TearDown() override {
    FreeAbout();
    Activate(true);
  }
  // Only tells the application that it was activated or deactivated; the real focus does not move.
  // SendMessageA returns after the message has been handled.
  static void Activate(bool Active) { SendMessageA(TestApplication().Handle(), WM_ACTIVATEAPP, Active, 0); }
  static TfAbout& Open(const std::string& Logo = {}) {
    ExecuteAboutLogo(nullptr, Logo, false);
    return *AboutWindow();
  }
  static std::string Cell(int Column, int Row) {
    std::string text;
    // Asks the grid's own data handler, so the text is what the grid would draw. The window must
    // be open.
    AboutWindow()->DViewAbout->OnGetData(AboutWindow()->DViewAbout, text, Column, Row, {});
    return text;
  }
  static void Pump(int Ms) {
    // The condition is never true, so messages are dispatched for the whole time given.
    PumpUntil([] { return false; }, std::chrono::milliseconds(Ms));
  }
};

TEST_F(AboutWindowTest, ShowsTheVersionInformationAndTheStatisticsOfThisRun) {
  TfAbout& w = Open();
  // Version information: every value there is, in order, under its spaced name.
  std::vector<std::pair<std::string, std::string>> expected;
  for (int i = 0; i < ProjectInfoCount; ++i) {
    const auto name = static_cast<TProjectInfoName>(i);
    if (!GetProjectInfo(name).empty()) expected.emplace_back(AddSpaces(ProjectInfoKey(name)), GetProjectInfo(name));
  }
  ASSERT_EQ(w.DViewAbout->RowCount(), static_cast<int>(expected.size()));
  EXPECT_TRUE(w.ButtonVersionInfo->Down());
  EXPECT_FALSE(w.ButtonStatistics->Down());
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(Cell(0, static_cast<int>(row)), expected[row].first);
    EXPECT_EQ(Cell(1, static_cast<int>(row)), expected[row].second);
  }
  EXPECT_EQ(Cell(0, 0), "Company Name");
  EXPECT_EQ(Cell(1, 0), "Korvane");

  w.ButtonStatistics->Click();
  EXPECT_EQ(w.GridMode, 1);
  EXPECT_TRUE(w.ButtonStatistics->Down());
  EXPECT_FALSE(w.ButtonVersionInfo->Down());
  ASSERT_EQ(w.DViewAbout->RowCount(), 7);
  // The two run times are left out, as they move with the clock; they are checked on their own
  // below.
  const std::vector<std::pair<std::string, std::string>> statistics = {
      {"Run Count", NumberText(0, 2, RunCount)},        {"I/O Read Count", NumberText(0, 2, ReadCount)},
      {"I/O Read Bytes", ByteSizeText(2, ReadBytes)},   {"I/O Write Count", NumberText(0, 2, WriteCount)},
      {"I/O Write Bytes", ByteSizeText(2, WriteBytes)},
  };
  std::vector<std::string> labels;
  for (int row = 0; row < 7; ++row) labels.push_back(Cell(0, row));
  EXPECT_EQ(labels, (std::vector<std::string>{"Run Count", "Now Run Time", "Total Run Time", "I/O Read Count",
                                              "I/O Read Bytes", "I/O Write Count", "I/O Write Bytes"}));
  for (const auto& [label, value] : statistics) {
    // Looked up by label, because the rows left out shift the numbering: "I/O Read Count" is
    // second here but row 3 in the grid.
    const int row = static_cast<int>(std::find(labels.begin(), labels.end(), label) - labels.begin());
    EXPECT_EQ(Cell(1, row), value) << label;
  }
  // This run's time, rounded to seconds; the total with milliseconds.
  const int64_t now = static_cast<uint32_t>(TickCount()) - StartTick + 500;
  EXPECT_EQ(Cell(1, 1), DurationText(4, 0, false, 2, now));
  // The milliseconds cannot be foretold, so only the presence of a fraction is checked.
  EXPECT_NE(Cell(1, 2).find(LocaleSettings.DecimalSeparator), std::string::npos) << Cell(1, 2);

  w.ButtonVersionInfo->Click();
  EXPECT_EQ(w.DViewAbout->RowCount(), static_cast<int>(expected.size()));
}

// In both modes each column is as wide as its longest text, and together
// they reach the grid's right edge: no value is cut, no empty area is left.
TEST_F(AboutWindowTest, TheGridsColumnsHoldTheirTextsAndFillTheGrid) {
  TfAbout& w = Open();
  Pump(100);
  // The version view is already shown after opening, so the first click also covers choosing the
  // current view again.
  for (TDButton* mode : {w.ButtonVersionInfo, w.ButtonStatistics}) {
    mode->Click();
    SCOPED_TRACE(mode->Name);
    TDView& grid = *w.DViewAbout;
    ASSERT_EQ(grid.ColumnCount(), 2);
    int sum = 0;
    for (int column = 0; column < 2; ++column) {
      const int width = grid.Columns[static_cast<size_t>(column)].DisplayWidth;
      sum += width;
      for (int row = 0; row < grid.RowCount(); ++row)
        EXPECT_GE(width, grid.ColumnWidthFor(Cell(column, row))) << Cell(column, row);
    }
    EXPECT_GE(sum, grid.ClientRect().Width());
    // The window is wide enough for the texts: nothing hides beyond its edge.
    EXPECT_LE(sum, grid.ClientRect().Width() + 2) << "scrolled";
  }
}

TEST_F(AboutWindowTest, AnimatesOnlyWhileTheProgramIsActiveAndStopsWhenClosed) {
  TfAbout& w = Open();
  ASSERT_TRUE(w.Visible());
  EXPECT_TRUE(w.Timer1->Enabled());
  ASSERT_TRUE(PumpUntil([&] { return w.Timer1->EventCount() >= 10; }, std::chrono::seconds(5)));
  // The picture moves from frame to frame.
  const TDBitmap& picture = *w.ImageAbout->Bitmap();
  // A copy of the middle row, since picture refers to the live bitmap that the next frames draw
  // over.
  std::vector<uint32_t> before(picture.ScanLine(picture.Height() / 2),
                               picture.ScanLine(picture.Height() / 2) + picture.Width());
  const int64_t seen = w.Timer1->EventCount();
  ASSERT_TRUE(PumpUntil([&] { return w.Timer1->EventCount() >= seen + 3; }, std::chrono::seconds(5)));
  std::vector<uint32_t> after(picture.ScanLine(picture.Height() / 2),
                              picture.ScanLine(picture.Height() / 2) + picture.Width());
  EXPECT_NE(before, after);

  Activate(false);
  // Lets a tick already under way finish before the count is taken; after that, 400 ms must add
  // none.
  Pump(100);
  const int64_t paused = w.Timer1->EventCount();
  Pump(400);
  EXPECT_EQ(w.Timer1->EventCount(), paused) << "frames while the program is inactive";

  Activate(true);
  EXPECT_TRUE(PumpUntil([&] { return w.Timer1->EventCount() >= paused + 5; }, std::chrono::seconds(5)));

  // Closing hides the window but keeps the object, so w can still be used below.
  w.Close();
  EXPECT_FALSE(w.Visible());
  EXPECT_FALSE(w.Timer1->Enabled());
  const int64_t closed = w.Timer1->EventCount();
  Pump(300);
  EXPECT_EQ(w.Timer1->EventCount(), closed) << "frames after closing";
  // Reused when opened again, and animated afresh.
  EXPECT_EQ(&Open(), &w);
  EXPECT_TRUE(PumpUntil([&] { return w.Timer1->EventCount() >= 3; }, std::chrono::seconds(5)));
}

TEST_F(AboutWindowTest, FitsTheLogoToThePictureAndDrawsTheDefaultWithoutOne) {
  ScratchDir dir;
  TfAbout& w = Open();
  // The picture is 320 x 180 here.
  w.ImageAbout->SetBounds(8, 8, 320, 180);
  struct Case {
    int W, H, FittedW, FittedH;
  };
  // The width alone decides: 100 is doubled, 200 stays because 400 would exceed 320, and 330 is
  // halved. There is one step at most, so 700 ends at 350, still wider than the picture. The
  // height is not looked at: 100 x 120 becomes 200 x 240 in a picture 180 high.
  for (const Case& c : {Case{100, 50, 200, 100}, Case{700, 100, 350, 50}, Case{200, 100, 200, 100},
                        Case{100, 120, 200, 240}, Case{330, 100, 165, 50}}) {
    TDBitmap logo;
    logo.SetSize(c.W, c.H, RGB(10, 200, 30));
    const std::string file = dir.File("Logo" + std::to_string(c.W) + "x" + std::to_string(c.H) + ".png");
    ASSERT_TRUE(logo.SaveToFile(file));
    w.LoadLogo(file);
    ASSERT_TRUE(w.Logo);
    EXPECT_EQ(w.Logo->Width(), c.FittedW) << c.W << " x " << c.H;
    EXPECT_EQ(w.Logo->Height(), c.FittedH) << c.W << " x " << c.H;
  }
  w.LoadLogo("");
  // The default picture is not fitted; by the rule above, a width of 64 would have been doubled to
  // 128.
  EXPECT_EQ(w.Logo->Width(), 64);
  EXPECT_EQ(w.Logo->Height(), 64);
  EXPECT_FALSE(w.Logo->Transparent);
}

TEST_F(AboutWindowTest, FindsTheShippedLogoFirst) {
  ScratchDir graphics;
  SetFormGraphicsFolder(graphics.Path());
  EXPECT_EQ(FindLogoFile(), "");
  // The content is no image, as the search goes by file name only. The files are added in rising
  // order of preference and the earlier ones stay, so each new one has to win over those before
  // it.
  graphics.Write(GetProjectInfo(piInternalName) + ".gif", "x");
  EXPECT_EQ(FindLogoFile(), graphics.File(GetProjectInfo(piInternalName) + ".gif"));
  graphics.Write("Logo.jpg", "x");
  EXPECT_EQ(FindLogoFile(), graphics.File("Logo.jpg"));
  graphics.Write("Logo.png", "x");
  EXPECT_EQ(FindLogoFile(), graphics.File("Logo.png"));
  // The folder is a setting of the whole process and would otherwise still point to this test's
  // scratch directory.
  SetFormGraphicsFolder("");
}

TEST_F(AboutWindowTest, OpeningAndClosingManyTimesLeavesNoHandlesBehind) {
  // Windows counts a process's GDI and user objects; Wine answers 0 for
  // both, and there the window's own handles below show a leak.
  auto counts = [] {
    return std::pair(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                     GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  };
  std::vector<HGDIOBJ> objects;
  std::vector<HWND> windows;
  auto openAndClose = [&] {
    TfAbout& w = Open();
    // Some frames have to be drawn first, so that the objects the animation uses exist when their
    // handles are collected.
    PumpUntil([&] { return w.Timer1->EventCount() >= 3; }, std::chrono::seconds(5));
    w.ButtonStatistics->Click();
    Pump(50);
    for (TDWinControl* control : std::initializer_list<TDWinControl*>{w.ImageAbout, w.DViewAbout}) {
      objects.push_back(static_cast<HGDIOBJ>(control->Bitmap()->BitmapHandle()));
      objects.push_back(static_cast<HGDIOBJ>(control->Bitmap()->DC()));
      windows.push_back(control->Handle());
    }
    objects.push_back(static_cast<HGDIOBJ>(w.BackBitmap()->BitmapHandle()));
    objects.push_back(BitmapCanvas(*w.ImageAbout->Bitmap()).Font.Handle());
    for (TDButton* button : {w.ButtonVersionInfo, w.ButtonStatistics, w.ButtonSysInfo, w.ButtonOk})
      windows.push_back(button->Handle());
    windows.push_back(w.Handle());
    // The handles were noted while the window lived; from here on all of them should be dead.
    FreeAbout();
  };
  // The first opening makes what lives for the run (fonts, classes).
  openAndClose();
  Pump(100);
  // Taken after the first round, so what is made once and kept does not count as a leak.
  const auto before = counts();
  for (int i = 0; i < 5; ++i) openAndClose();
  Pump(100);
  EXPECT_EQ(counts(), before);
  for (HGDIOBJ object : objects) {
    if (object) {
      // GetObjectType returns 0 for a handle that is no longer valid.
      EXPECT_EQ(GetObjectType(object), 0u) << "a GDI object of a freed window is still alive";
    }
  }
  for (HWND wnd : windows) EXPECT_FALSE(IsWindow(wnd)) << "a window of a freed About window is still there";
}

TEST_F(AboutWindowTest, RefreshesTheVisibleSystemInformationOncePerSecond) {
  StartSysInfo();
  TfAbout& w = Open();
  // Inside the modal loop: the counter field is emptied by hand, then the
  // About window's timer writes the record into it again.
  static int step;
  static std::string refreshed;
  // Statics outlive the test, so they are set anew in case it runs more than once in a process.
  step = 0;
  refreshed.clear();
  // Started before the click, which does not return until the modal window ends. A timer without a
  // window is served by whichever message loop is running, the modal one included.
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR Id, DWORD) CALLBACK {
    TfSysInfo* s = SysInfoWindow();
    // Ticks before the window is visible are not counted as steps.
    if (!s || !s->Visible()) return;
    if (step == 0) {
      s->EditCounter->SetText("");
    } else if (!s->EditCounter->Text().empty() || step > 60) {
      refreshed = s->EditCounter->Text();
      // Stopped before the window is closed, so no further tick comes from this timer.
      KillTimer(nullptr, Id);
      s->ButtonOk->Click();
    }
    ++step;
  });
  w.ButtonSysInfo->Click();
  EXPECT_EQ(refreshed, NumberText(0, 2, SysInfo.CounterFrequency) + " Hz");
  // 40 steps of 50 ms make the two seconds.
  EXPECT_LT(step, 40) << "not refreshed within two seconds";
}

}  // namespace
