// The data grid in a real window, driven by real mouse, key and wheel
// messages: hidden empty columns, sorting by header clicks, selection,
// column moving and resizing, keys, copying, the find window, and the layout
// in the configuration file.
#include "kit/uDView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/uDBitmap.h"
#include "config/uDIniFile.h"
#include "kit/fFind.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"
#include "text/uFilter.h"
#include "toolkit/uClipboard.h"
#include "toolkit/uForm.h"
#include "toolkit/uStdCtrls.h"

// After the kit's headers: windows.h brings macros of the same names (RGB).
#include <windows.h>

namespace {

using TRows = std::vector<std::vector<std::string>>;

// Name, Type, Size, and a column that is empty in every row.
const TRows SampleRows = {
    {"pear", "fruit", "3", ""},   {"apple", "fruit", "1", ""},    {"carrot", "vegetable", "2", ""},
    {"banana", "fruit", "2", ""}, {"leek", "vegetable", "1", ""}, {"Apple", "tree", "9", ""},
};

class GridTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    Form = std::make_unique<TForm>(nullptr, "fGrid");
    Form->SetBounds(40, 40, 480, 360);
    Grid = new TDView(Form.get(), Form.get(), "Grid");
    Grid->SetBounds(0, 0, 440, 300);
    Grid->OnGetData = [this](TComponent*, std::string& Data, int Col, int Row, const TDRect&) {
      Data = Rows[static_cast<size_t>(Row)][static_cast<size_t>(Col)];
    };
    Grid->OnKeyDown = [this](TComponent*, unsigned& Key, unsigned) { KeysSeen.push_back(Key); };
    for (const char* caption : {"Name", "Type", "Size", "Note"}) Grid->AddColumn(caption, 80);
    Fill(SampleRows);
    Form->Show();
    Grid->SetFocus();
    SetKeys(0, false);
    Paint();
  }
  void TearDown() override { SetKeys(0, false); }

  void Fill(const TRows& R) {
    Rows = R;
    Grid->SetRowCount(static_cast<int>(Rows.size()));
    Grid->DataChanged();
  }
  void Paint() {
    Grid->Invalidate();
    UpdateWindow(Grid->Handle());
  }
  // Modifier keys and the Scroll Lock toggle as this thread sees them.
  static void SetKeys(unsigned Shift, bool ScrollLock) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = (Shift & ssShift) ? 0x80 : 0;
    keys[VK_CONTROL] = (Shift & ssCtrl) ? 0x80 : 0;
    keys[VK_MENU] = 0;
    keys[VK_SCROLL] = ScrollLock ? 1 : 0;
    SetKeyboardState(keys);
  }
  void Send(UINT Msg, WPARAM W, int X, int Y) { SendMessageA(Grid->Handle(), Msg, W, MAKELPARAM(X, Y)); }
  void Move(int X, int Y) { Send(WM_MOUSEMOVE, 0, X, Y); }
  void Click(int X, int Y, unsigned Shift = 0, bool Right = false) {
    SetKeys(Shift, false);
    Move(X, Y);
    Send(Right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, Right ? MK_RBUTTON : MK_LBUTTON, X, Y);
    Send(Right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, X, Y);
    SetKeys(0, false);
  }
  void Drag(int X1, int Y1, int X2, int Y2) {
    Move(X1, Y1);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, X1, Y1);
    Send(WM_MOUSEMOVE, MK_LBUTTON, (X1 + X2) / 2, Y2);
    Send(WM_MOUSEMOVE, MK_LBUTTON, X2, Y2);
    Send(WM_LBUTTONUP, 0, X2, Y2);
  }
  void Key(UINT Vk, unsigned Shift = 0) {
    SetKeys(Shift, false);
    SendMessageA(Grid->Handle(), WM_KEYDOWN, Vk, 1);
    SetKeys(0, false);
  }
  void Type(const std::string& Text) {
    for (char c : Text) SendMessageA(Grid->Handle(), WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  static void Pump() {
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  }

  int RH() const { return Grid->RowHeight(); }
  // Left edge of a display position (the grid is not scrolled sideways here).
  int ColumnLeft(int Position) const {
    int x = 0;
    for (int p = 0; p < Position; ++p) {
      const TColumn& c = Grid->Columns[static_cast<size_t>(Grid->ColumnOrder[static_cast<size_t>(p)])];
      if (c.Visible) x += c.DisplayWidth;
    }
    return x;
  }
  int HeaderX(int Position) const { return ColumnLeft(Position) + 20; }
  int RowY(int DisplayRow) const { return RH() * (DisplayRow + 1) + RH() / 2 - Grid->OffsetY(); }
  // The names (column 0) in display order.
  std::vector<std::string> Shown(int Column = 0) const {
    std::vector<std::string> v;
    for (int j = 0; j < Grid->ShownRowCount(); ++j)
      v.push_back(Rows[static_cast<size_t>(Grid->RowOrder()[static_cast<size_t>(j)])][static_cast<size_t>(Column)]);
    return v;
  }
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> v;
    for (int j = 0; j < Grid->ShownRowCount(); ++j) {
      int r = Grid->RowOrder()[static_cast<size_t>(j)];
      if (Grid->Selected()[static_cast<size_t>(r)]) v.push_back(Rows[static_cast<size_t>(r)][0]);
    }
    return v;
  }
  std::string FocusedName() const {
    return Grid->FocusedRow() < 0 ? "" : Rows[static_cast<size_t>(Grid->FocusedRow())][0];
  }

  std::unique_ptr<TForm> Form;
  TDView* Grid = nullptr;
  TRows Rows;
  std::vector<unsigned> KeysSeen;
};

using Names = std::vector<std::string>;

TEST_F(GridTest, EmptyColumnIsHiddenWithItsHeaderAndReturnsWithText) {
  EXPECT_FALSE(Grid->Columns[3].Visible);
  EXPECT_EQ(Grid->ContentRect().Right + 1, 3 * 80);
  // Right of the third column the header row is work space, not a header.
  Move(3 * 80 + 30, RH() / 2);
  EXPECT_EQ(Grid->Where(), vhNone);

  TRows rows = SampleRows;
  rows[4][3] = "note";
  Fill(rows);
  EXPECT_TRUE(Grid->Columns[3].Visible);
  EXPECT_EQ(Grid->ContentRect().Right + 1, 4 * 80);
  Move(HeaderX(3), RH() / 2);
  EXPECT_EQ(Grid->Where(), vhHeader);
}

TEST_F(GridTest, HeaderClicksSortAndCtrlClicksAddLevelsWithTheirMarks) {
  // No settings read: the grid has no level yet, rows in data order.
  Click(HeaderX(0), RH() / 2);
  EXPECT_EQ(Grid->SortMark(0), "^");
  // The locale's order: case decides only between otherwise equal names.
  EXPECT_EQ(Shown(), (Names{"apple", "Apple", "banana", "carrot", "leek", "pear"}));

  Click(HeaderX(0), RH() / 2);
  EXPECT_EQ(Grid->SortMark(0), "\\");
  EXPECT_EQ(Shown(), (Names{"pear", "leek", "carrot", "banana", "Apple", "apple"}));

  Click(HeaderX(1), RH() / 2, ssCtrl);
  EXPECT_EQ(Grid->SortMark(0), "\\");
  EXPECT_EQ(Grid->SortMark(1), "^2");
  Click(HeaderX(1), RH() / 2, ssCtrl);
  EXPECT_EQ(Grid->SortMark(1), "\\2");

  // A plain click on another header sorts by it alone, ascending.
  Click(HeaderX(2), RH() / 2);
  EXPECT_EQ(Grid->SortBy, (std::vector<int32_t>{2}));
  EXPECT_EQ(Grid->SortMark(2), "^");
  EXPECT_EQ(Grid->SortMark(0), "");
}

TEST_F(GridTest, SecondLevelOrdersRowsEqualInTheFirst) {
  Grid->SortBy = {1, 0};
  Grid->SortBySwap = {true, false};
  Grid->DataChanged();
  // Types descending; within a type, names ascending.
  EXPECT_EQ(Shown(1), (Names{"vegetable", "vegetable", "tree", "fruit", "fruit", "fruit"}));
  EXPECT_EQ(Shown(), (Names{"carrot", "leek", "Apple", "apple", "banana", "pear"}));

  Grid->SortBySwap = {false, true};
  Grid->DataChanged();
  EXPECT_EQ(Shown(), (Names{"pear", "banana", "apple", "Apple", "leek", "carrot"}));
}

TEST_F(GridTest, ClicksSelectRowsAndRightClickKeepsASelection) {
  Click(HeaderX(0), RowY(1));
  EXPECT_EQ(SelectedNames(), (Names{"apple"}));
  Click(HeaderX(0), RowY(3), ssCtrl);
  EXPECT_EQ(SelectedNames(), (Names{"apple", "banana"}));
  // Shift: the range from the row clicked last (the anchor).
  Click(HeaderX(0), RowY(5), ssShift);
  EXPECT_EQ(SelectedNames(), (Names{"banana", "leek", "Apple"}));

  // Right click on a selected row: the selection stays for the popup menu.
  Click(HeaderX(1), RowY(4), 0, true);
  EXPECT_EQ(SelectedNames(), (Names{"banana", "leek", "Apple"}));
  // On an unselected row: that row alone.
  Click(HeaderX(1), RowY(0), 0, true);
  EXPECT_EQ(SelectedNames(), (Names{"pear"}));
  EXPECT_EQ(FocusedName(), "pear");

  // A click below the last row selects nothing.
  Click(HeaderX(0), RowY(8));
  EXPECT_TRUE(SelectedNames().empty());
}

TEST_F(GridTest, DraggingAHeaderMovesTheColumnAndAClickWithin3PixelsSorts) {
  Drag(HeaderX(0), RH() / 2, HeaderX(2), RH() / 2);
  EXPECT_EQ(Grid->ColumnOrder, (std::vector<int32_t>{1, 2, 0, 3}));
  EXPECT_TRUE(Grid->SortBy.empty());

  // Two pixels of travel on one header: a click, which sorts by it.
  Drag(HeaderX(0), RH() / 2, HeaderX(0) + 2, RH() / 2);
  EXPECT_EQ(Grid->ColumnOrder, (std::vector<int32_t>{1, 2, 0, 3}));
  EXPECT_EQ(Grid->SortBy, (std::vector<int32_t>{1}));

  // Farther, but still on the same header: neither.
  Drag(HeaderX(1), RH() / 2, HeaderX(1) + 20, RH() / 2);
  EXPECT_EQ(Grid->SortBy, (std::vector<int32_t>{1}));
  EXPECT_EQ(Grid->ColumnOrder, (std::vector<int32_t>{1, 2, 0, 3}));
}

TEST_F(GridTest, DoubleClickOnABorderFitsTheWidestTextOfTheLastPaint) {
  TRows rows = SampleRows;
  rows[2][0] = "a rather long name that needs room";
  Fill(rows);
  Paint();
  const int fit = Grid->Columns[0].MaxTextWidth;
  EXPECT_GT(fit, 80);
  const int border = ColumnLeft(1);
  Move(border, RH() / 2);
  EXPECT_EQ(Grid->Where(), vhHeaderBorder);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, border, RH() / 2);
  Send(WM_LBUTTONUP, 0, border, RH() / 2);
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, border, RH() / 2);
  Send(WM_LBUTTONUP, 0, border, RH() / 2);
  EXPECT_EQ(Grid->Columns[0].Width, fit);
  EXPECT_TRUE(Grid->SortBy.empty());
}

TEST_F(GridTest, EscDuringAResizeRestoresTheWidthAndStaysInTheGrid) {
  const int border = ColumnLeft(1);
  Move(border, RH() / 2);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, border, RH() / 2);
  Send(WM_MOUSEMOVE, MK_LBUTTON, border + 40, RH() / 2);
  EXPECT_EQ(Grid->Columns[0].Width, 120);
  Key(VK_ESCAPE);
  EXPECT_EQ(Grid->Columns[0].Width, 80);
  EXPECT_TRUE(KeysSeen.empty());
  // The resize is over: moving on changes nothing.
  Send(WM_MOUSEMOVE, MK_LBUTTON, border + 60, RH() / 2);
  Send(WM_LBUTTONUP, 0, border + 60, RH() / 2);
  EXPECT_EQ(Grid->Columns[0].Width, 80);

  Key(VK_ESCAPE);
  EXPECT_EQ(KeysSeen, (std::vector<unsigned>{VK_ESCAPE}));
}

TEST_F(GridTest, ALostCaptureEndsAColumnDragWhereItWas) {
  // Another window takes the mouse (a question, Alt+Tab) in the middle of a
  // drag; the pointer then goes on moving and the button comes up.
  struct Case {
    const char* What;
    bool Resize, Elsewhere;
  };
  const Case cases[] = {
      {"resize, capture released", true, false},
      {"resize, capture taken by the form", true, true},
      {"move, capture released", false, false},
      {"move, capture taken by the form", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    KeysSeen.clear();
    const int x = c.Resize ? ColumnLeft(1) : HeaderX(0);
    Move(x, RH() / 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, RH() / 2);
    Send(WM_MOUSEMOVE, MK_LBUTTON, x + 40, RH() / 2);
    if (c.Elsewhere)
      SetCapture(Form->Handle());
    else
      ReleaseCapture();
    Send(WM_MOUSEMOVE, MK_LBUTTON, x + 100, RH() / 2);
    Send(WM_LBUTTONUP, 0, x + 100, RH() / 2);
    ReleaseCapture();
    // A resize keeps the width reached; a move does not happen; nothing sorts.
    EXPECT_EQ(Grid->Columns[0].Width, c.Resize ? 120 : 80);
    EXPECT_EQ(Grid->ColumnOrder, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(Grid->SortBy.empty());
    // Esc is the window's again.
    Key(VK_ESCAPE);
    EXPECT_EQ(KeysSeen, (std::vector<unsigned>{VK_ESCAPE}));
    Grid->Columns[0].Width = 80;
    Grid->LayoutColumns();
  }
}

TEST_F(GridTest, ZoomStopsAtItsBoundsWithEverySizeInRange) {
  Fill(TRows(100000, {"row", "type", "1", ""}));
  POINT p{100, 100};
  ClientToScreen(Grid->Handle(), &p);
  struct Case {
    int Delta;
    double Bound;
  };
  for (const Case& c : {Case{-WHEEL_DELTA, MinZoom}, Case{WHEEL_DELTA, MaxZoom}}) {
    SCOPED_TRACE(c.Bound);
    SetKeys(ssCtrl, false);
    for (int i = 0; i < 60; ++i)
      SendMessageA(Grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, c.Delta), MAKELPARAM(p.x, p.y));
    SetKeys(0, false);
    Paint();
    EXPECT_EQ(Grid->Zoom(), c.Bound);
    // The scroll range is what the grid draws: the header and every row, the
    // three columns with text (up to the rounding of the zoom).
    ASSERT_GT(Grid->RowHeight(), 0);
    EXPECT_GT(Grid->Columns[0].DisplayWidth, 0);
    EXPECT_NEAR(Grid->ZoomedHeight(), (Grid->ShownRowCount() + 1.0) * Grid->RowHeight(), Grid->Zoom() + 1);
    EXPECT_NEAR(Grid->ZoomedWidth(), 3.0 * Grid->Columns[0].DisplayWidth, Grid->Zoom() + 1);
    // The last row can be reached.
    Key(VK_END);
    EXPECT_GT(Grid->MaxOffsetY(), 0);
    EXPECT_NEAR(Grid->OffsetY(), Grid->MaxOffsetY(), Grid->Zoom() + 1);
  }
}

TEST_F(GridTest, AOneMegabyteCellPaintsAndTheWindowCloses) {
  std::string text;
  while (text.size() < (1u << 20)) text += "Salt & Pepper, a description that goes on ";
  TRows rows = SampleRows;
  rows[1][1] = text;
  Fill(rows);
  Grid->SortBy = {1};
  Grid->DataChanged();
  const int row = Grid->DisplayIndexOf(1);
  EXPECT_EQ(row, 2);  // after the two fruits
  // Painted by the message loop, as a user's window is; the pointer on the cell.
  Move(HeaderX(1), RowY(row));
  Grid->Invalidate();
  ASSERT_TRUE(PumpUntil([&] { return !Grid->NeedRender; }));
  // The hint shows the start of the text, shortened, not the whole megabyte.
  EXPECT_TRUE(Grid->Hint().starts_with(text.substr(0, 100)));
  EXPECT_TRUE(Grid->Hint().ends_with("..."));
  EXPECT_LT(Grid->Hint().size(), 10000u);
  // Copying gives the whole text.
  Click(HeaderX(1), RowY(row));
  EXPECT_EQ(Grid->SelectionText(), "apple\t" + text + "\t1\r\n");
  PostMessageA(Form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(Form->Handle()); }));
}

TEST_F(GridTest, ArrowKeysMoveTheSelectionAndScrollLockScrollsInstead) {
  TRows rows;
  for (int i = 0; i < 100; ++i) rows.push_back({"row " + std::to_string(1000 + i), "t", "1", ""});
  Fill(rows);
  Key(VK_DOWN);  // no focused row: the first row
  EXPECT_EQ(FocusedName(), "row 1000");
  Key(VK_DOWN, ssShift);
  Key(VK_DOWN, ssShift);
  EXPECT_EQ(SelectedNames(), (Names{"row 1000", "row 1001", "row 1002"}));
  Key(VK_END);
  EXPECT_EQ(SelectedNames(), (Names{"row 1099"}));
  EXPECT_EQ(Grid->OffsetY(), Grid->MaxOffsetY());
  Key(VK_HOME);
  EXPECT_EQ(Grid->OffsetY(), 0);
  Key(VK_DOWN, ssCtrl);  // Ctrl keeps the others and toggles the target
  EXPECT_EQ(SelectedNames(), (Names{"row 1000", "row 1001"}));
  EXPECT_TRUE(KeysSeen.empty());

  SetKeys(0, true);
  SendMessageA(Grid->Handle(), WM_KEYDOWN, VK_DOWN, 1);
  SendMessageA(Grid->Handle(), WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(Grid->OffsetY(), 2 * RH());
  SendMessageA(Grid->Handle(), WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(Grid->OffsetY(), RH());
  SetKeys(0, false);
  EXPECT_EQ(FocusedName(), "row 1001");
  EXPECT_EQ(SelectedNames(), (Names{"row 1000", "row 1001"}));

  // The wheel scrolls as the image control does.
  POINT p{100, 100};
  ClientToScreen(Grid->Handle(), &p);
  SendMessageA(Grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(p.x, p.y));
  EXPECT_GT(Grid->OffsetY(), RH());
}

TEST_F(GridTest, AnEmptyGridDrawsHeadersOnlyAndIgnoresDown) {
  Fill({});
  Paint();
  Key(VK_DOWN);
  EXPECT_EQ(Grid->FocusedRow(), -1);
  const TDBitmap& b = *Grid->Bitmap();
  EXPECT_EQ(PixelToColor(b.Pixel(40, RH() + 10)), ColorToRGB(clAppWorkSpace));
  EXPECT_EQ(PixelToColor(b.Pixel(40, b.Height() - 5)), ColorToRGB(clAppWorkSpace));
  // The header is drawn: its top-left frame is the highlight of a sortable column.
  EXPECT_NE(PixelToColor(b.Pixel(40, RH() / 2)), ColorToRGB(clAppWorkSpace));
  EXPECT_EQ(Grid->SelectionText(), "");
}

TEST_F(GridTest, CopyGivesTheSelectedRowsInDisplayOrder) {
  Click(HeaderX(0), RH() / 2);         // names ascending
  Click(HeaderX(0), RowY(5));          // pear
  Click(HeaderX(0), RowY(0), ssCtrl);  // apple
  Click(HeaderX(0), RowY(3), ssCtrl);  // carrot
  ClipboardSetText("before");
  Key('C', ssCtrl);
  EXPECT_EQ(ClipboardText(), "apple\tfruit\t1\r\ncarrot\tvegetable\t2\r\npear\tfruit\t3\r\n");
  EXPECT_TRUE(KeysSeen.empty());

  // A moved column moves in the copy too.
  Drag(HeaderX(2), RH() / 2, HeaderX(0), RH() / 2);
  EXPECT_EQ(Grid->SelectionText(), "1\tapple\tfruit\r\n2\tcarrot\tvegetable\r\n3\tpear\tfruit\r\n");
}

TEST_F(GridTest, TypingFindsRowsByTheirBeginning) {
  Click(HeaderX(0), RH() / 2);  // apple Apple banana carrot leek pear
  Click(HeaderX(0), RowY(0));
  Type("c");
  EXPECT_EQ(FocusedName(), "carrot");
  Type("x");  // nothing begins with "cx": the search starts again from "x"
  EXPECT_EQ(FocusedName(), "carrot");
  EXPECT_EQ(Grid->SearchText(), "x");
  Type("l");
  EXPECT_EQ(FocusedName(), "carrot");
  Type("e");  // "le"
  EXPECT_EQ(FocusedName(), "leek");
  Type("a");
  Type("a");  // the same letter again cycles through the rows beginning with it
  EXPECT_EQ(FocusedName(), "apple");
  Type("a");
  EXPECT_EQ(FocusedName(), "Apple");
  Type("a");
  EXPECT_EQ(FocusedName(), "apple");
  Key(VK_ESCAPE);
  EXPECT_EQ(Grid->SearchText(), "");
}

TEST_F(GridTest, FindWindowFiltersAsYouTypeAndClosingShowsAllRows) {
  TRows rows = SampleRows;
  rows.push_back({"Caf\xE9 M\xFCller", "place", "4", ""});
  rows.push_back({"this is my pen", "thing", "5", ""});
  Fill(rows);
  Key('F', ssCtrl);
  TfFindDialog* find = Grid->FindDialog();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(IsWindowVisible(find->Handle()));
  EXPECT_EQ(find->Caption(), "Find Text");
  EXPECT_TRUE(GetWindowLongA(find->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(find->EditText->Handle(), &info));
  auto typeText = [&](const std::string& text) {
    SendMessageA(info.hwndItem, EM_SETSEL, 0, -1);
    SendMessageA(info.hwndItem, WM_CHAR, VK_BACK, 1);
    for (char c : text) SendMessageA(info.hwndItem, WM_CHAR, static_cast<unsigned char>(c), 1);
  };
  auto click = [](TWinControl* Box) { SendMessageA(Box->Handle(), BM_CLICK, 0, 0); };

  struct Case {
    std::string Pattern;
    bool Case, Diacritics, Whole, Intelligent;
    Names Expected;
  };
  const std::vector<Case> cases = {
      {"a", true, true, false, true, {"apple", "Apple"}},           // one letter: beginnings only
      {"A", false, true, false, true, {"Apple"}},                   // case counts
      {"rr", true, true, false, true, {"carrot"}},                  // anywhere, intelligent
      {"rr", true, true, false, false, {}},                         // beginnings only
      {"t i m p", true, true, false, true, {"this is my pen"}},     // word beginnings
      {"cafe mu", true, true, false, true, {"Caf\xE9 M\xFCller"}},  // diacritics ignored
      {"cafe", true, false, false, true, {}},                       // diacritics count
      {"ear", true, true, true, true, {"pear"}},                    // whole words: no effect
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pattern);
    if (find->CheckBoxIgnoreCase->Checked() != c.Case) click(find->CheckBoxIgnoreCase);
    if (find->CheckBoxIgnoreDiacritics->Checked() != c.Diacritics) click(find->CheckBoxIgnoreDiacritics);
    if (find->CheckBoxWholeWords->Checked() != c.Whole) click(find->CheckBoxWholeWords);
    if (find->CheckBoxIntelligent->Checked() != c.Intelligent) click(find->CheckBoxIntelligent);
    typeText(c.Pattern);
    EXPECT_EQ(Grid->Filter()->Pattern(), c.Pattern);
    EXPECT_EQ(Shown(), c.Expected);
  }

  // OK keeps the pattern in the history and closes; the rows found stay
  // shown and become the selection (rows selected before and now hidden
  // drop out of it), the first of them focused.
  Grid->SelectAll();
  typeText("pear");
  click(find->ButtonOK);
  EXPECT_FALSE(IsWindowVisible(find->Handle()));
  EXPECT_EQ(Shown(), (Names{"pear"}));
  EXPECT_EQ(std::count(Grid->Selected().begin(), Grid->Selected().begin() + 8, true), 1);
  ASSERT_GE(Grid->FocusedRow(), 0);
  EXPECT_TRUE(Grid->Selected()[static_cast<size_t>(Grid->FocusedRow())]);
  EXPECT_EQ(Grid->MutableRowOrder().front(), Grid->FocusedRow());
  EXPECT_EQ(find->History().front(), "pear");
  EXPECT_EQ(find->EditText->Items().front(), "pear");

  // Shown again, the window filters by what it shows; Esc closes it.
  Key('F', ssCtrl);
  EXPECT_EQ(Shown(), (Names{"pear"}));
  PostInput(info.hwndItem, WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(IsWindowVisible(find->Handle()));
  EXPECT_EQ(Grid->ShownRowCount(), 8);
}

TEST_F(GridTest, InADialogTheGridKeepsEnterEscAndLettersWhileTabLeavesIt) {
  auto* ok = new TButton(Form.get(), Form.get(), "ButtonOK", "OK");
  auto* cancel = new TButton(Form.get(), Form.get(), "ButtonCancel", "&Cancel");
  ok->SetBounds(300, 305, 60, 24);
  cancel->SetBounds(370, 305, 60, 24);
  Form->SetDefaultButton(ok);
  Form->SetCancelButton(cancel);
  std::vector<std::string> clicks;
  ok->OnClick = [&](TComponent*) { clicks.push_back("OK"); };
  cancel->OnClick = [&](TComponent*) { clicks.push_back("Cancel"); };
  int doubleClicks = 0;
  Grid->OnDblClick = [&](TComponent*) { ++doubleClicks; };
  Click(HeaderX(0), RH() / 2);  // apple Apple banana carrot leek pear
  Click(HeaderX(0), RowY(0));
  KeysSeen.clear();

  PostInput(Grid->Handle(), WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(doubleClicks, 1);
  PostInput(Grid->Handle(), WM_CHAR, 'c');  // a search, not Alt-less "&Cancel"
  EXPECT_EQ(FocusedName(), "carrot");
  PostInput(Grid->Handle(), WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(Grid->SearchText(), "");
  EXPECT_EQ(KeysSeen, (std::vector<unsigned>{VK_RETURN, VK_ESCAPE}));
  EXPECT_TRUE(clicks.empty());
  PostInput(Grid->Handle(), WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(GetFocus(), ok->Handle());
}

TEST_F(GridTest, LayoutAndSortSurviveTheConfigurationFile) {
  ScratchDir dir;
  const std::string file = dir.File("Grid.ini");
  Drag(HeaderX(0), RH() / 2, HeaderX(2), RH() / 2);  // order 1 2 0 3
  Grid->Columns[1].Width = 111;
  Grid->SortBy = {2, 0};
  Grid->SortBySwap = {true, false};
  {
    TDIniFile ini(file);
    Grid->RWOptions(ini, true);
    ASSERT_TRUE(ini.SaveToFile(file));
  }
  const std::string text = ScratchDir::Read(file);
  EXPECT_NE(text.find("[fGrid.Grid]"), std::string::npos);

  TDView* other = new TDView(Form.get(), Form.get(), "Grid2");
  other->Name = "Grid";
  for (int i = 0; i < 4; ++i) other->AddColumn("c", 80);
  TDIniFile ini(file);
  other->RWOptions(ini, false);
  EXPECT_EQ(other->ColumnOrder, (std::vector<int32_t>{1, 2, 0, 3}));
  EXPECT_EQ(other->Columns[1].Width, 111);
  EXPECT_EQ(other->SortBy, (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(other->SortBySwap, (std::vector<bool>{true, false}));
}

TEST_F(GridTest, DamagedSettingsGiveAUsableLayout) {
  ScratchDir dir;
  const std::string file = dir.Write("Grid.ini",
                                     "[fGrid.Grid]\r\nSortByCount=-3\r\nWidth0=-50\r\nOrder0=2\r\nOrder1=2\r\n"
                                     "Order2=99\r\nOrder3=-1\r\n");
  TDIniFile ini(file);
  Grid->RWOptions(ini, false);
  EXPECT_TRUE(Grid->SortBy.empty());
  // Clamped, and repeats replaced by the smallest unused column.
  EXPECT_EQ(Grid->ColumnOrder, (std::vector<int32_t>{2, 0, 3, 1}));
  EXPECT_EQ(Grid->Columns[0].Width, 0);

  // No keys at all: sorted by the first column, ascending.
  TDIniFile empty(dir.Write("Empty.ini", ""));
  Grid->RWOptions(empty, false);
  EXPECT_EQ(Grid->SortBy, (std::vector<int32_t>{0}));
  EXPECT_EQ(Grid->SortBySwap, (std::vector<bool>{false}));
  EXPECT_EQ(Grid->ColumnOrder, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(GridTest, ScreenshotOfASortedGridWithAFocusedRow) {
  TRows rows = {
      {".txt", "Text Document", "notepad.exe", "open"},
      {".log", "Log File", "notepad.exe", "open"},
      {".csv", "Comma Separated Values", "excel.exe", "open"},
      {".ini", "Settings", "notepad.exe", "edit"},
      {".png", "Picture", "mspaint.exe", "edit"},
      {".bmp", "Picture", "mspaint.exe", "edit"},
      {".htm", "Web Page", "iexplore.exe", "open"},
      {".md", "Text Document", "notepad.exe", "open"},
  };
  Fill(rows);
  int i = 0;
  for (const char* caption : {"Extension", "Description", "Program", "Action"})
    Grid->Columns[static_cast<size_t>(i++)].Caption = caption;
  Grid->Columns[1].Width = 150;
  Grid->SortBy = {2, 0};
  Grid->SortBySwap = {false, true};
  Grid->DataChanged();
  Click(HeaderX(0), RowY(3));
  Paint();
  const std::string file = (std::filesystem::current_path() / "grid_sorted.png").string();
  ASSERT_TRUE(Grid->Bitmap()->SaveToFile(file));
  std::printf("Screenshot: %s\n", file.c_str());
  EXPECT_EQ(Shown(2), (Names{"excel.exe", "iexplore.exe", "mspaint.exe", "mspaint.exe", "notepad.exe", "notepad.exe",
                             "notepad.exe", "notepad.exe"}));
}

}  // namespace

namespace {

TEST_F(GridTest, CellsWithAHintAreMarkedAndShowItWhileTheMouseRestsOnThem) {
  // The pixel in the top right corner of a cell (display column and row).
  auto corner = [&](int Position, int DisplayRow) {
    Paint();
    return Grid->Bitmap()->Pixel(ColumnLeft(Position + 1) - 2, RH() * (DisplayRow + 1));
  };
  const uint32_t plain = corner(1, 2), plainOther = corner(0, 4), unmarked = corner(0, 2);
  Grid->SetHotTrack(false);  // the hint follows the mouse all the same
  Grid->OnGetHint = [](TComponent*, int Col, int Row, std::string& Hint, TColor& Mark) {
    if (Row == 2 && Col == 1) Hint = "Not a fruit";
    if (Row == 4 && Col == 0) {
      Hint = "Short";
      Mark = clBlue;
    }
  };
  EXPECT_NE(corner(1, 2), plain);
  EXPECT_NE(corner(0, 4), plainOther);
  EXPECT_NE(corner(1, 2), corner(0, 4));  // each in its own colour
  EXPECT_EQ(corner(0, 2), unmarked);
  const std::pair<int, int> cells[] = {{1, 2}, {0, 2}, {0, 4}, {1, 4}};
  const char* hints[] = {"Not a fruit", "", "Short", ""};
  for (size_t i = 0; i < std::size(cells); ++i) {
    Move(HeaderX(cells[i].first), RowY(cells[i].second));
    UpdateWindow(Grid->Handle());
    EXPECT_EQ(Grid->Hint(), hints[i]) << "cell " << cells[i].first << ", " << cells[i].second;
  }
}

}  // namespace
