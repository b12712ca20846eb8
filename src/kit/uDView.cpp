#include "kit/uDView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <numeric>
#include <string_view>

#include "config/uDIniFile.h"
#include "diag/uMsg.h"
#include "kit/fFind.h"
#include "kit/uDrawText.h"
#include "platform/uCollation.h"
#include "platform/win32/uWideText_win32.h"
#include "text/uFilter.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uClipboard.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uHint.h"
#include "toolkit/uMenu.h"

// After the kit's headers: windows.h brings macros of the same names (DrawText, RGB).
#include <windows.h>
#include <windowsx.h>

namespace {

// Half of the pointer travel that still counts as a click on a header.
constexpr int ClickSlack = 3;
// Distance from a column's right edge that grabs the border.
constexpr int BorderSlack = 4;
// Extra room kept beside the focused column when scrolling to it.
constexpr int FocusMargin = 24;
constexpr TDRect NoRect{0, 0, -1, -1};
// Characters of a cell that are drawn, measured and hinted: far more than any
// column shows. Copying, finding and sorting use the whole text.
constexpr size_t DisplayLimit = 4096;

// Storage grows in powers of two, at least 8 entries.
size_t StorageFor(int N) {
  size_t size = 8;
  while (size < static_cast<size_t>(N)) size *= 2;
  return size;
}

// Sizes are worked out in double (the zoom divides them) and brought back
// into the int range; with the zoom's bounds this clamps only for millions of rows.
int ClampedInt(double Value) {
  return static_cast<int>(
      std::clamp(Value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Odd display rows are slightly darker.
TColor OddRowColor(TColor Colour) { return ScaleColor(Colour, 63109); }

// Upper-cases letters as type-ahead compares them.
std::string UpperText(const std::string& Text) {
  if (Text.empty()) return Text;
  std::wstring wide = Wide(Text);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

// A single byte of a typed character, upper-cased alone.
char UpperChar(char C) {
  const std::string upper = UpperText(std::string(1, C));
  return upper.size() == 1 ? upper[0] : C;
}

// Cell data shows literally: "&" is no accelerator mark in a cell.
std::string LiteralText(const std::string& Text) {
  if (Text.find('&') == std::string::npos) return Text;
  std::string s;
  s.reserve(Text.size() + 4);
  for (char c : Text) {
    s += c;
    if (c == '&') s += '&';
  }
  return s;
}

}  // namespace

TDView::TDView(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TDImage(Owner, Parent, std::move(Name)), FHintWindow(std::make_unique<THint>(Handle())) {
  EnableZoom = true;
  OnFill = [this](TComponent*) { DrawGrid(); };
  ApplyFont();
}

TDView::~TDView() {
  // The find window refers to the filter, which goes before owned components do.
  delete FFindDialog;
}

// Columns

void TDView::SetColumnCount(int N) {
  N = std::max(N, 0);
  if (N == ColumnCount()) return;
  Columns.resize(static_cast<size_t>(N));
  // Keep the display order of the columns that remain; new ones go last.
  std::vector<int32_t> order;
  std::vector<bool> placed(static_cast<size_t>(N), false);
  for (int32_t c : ColumnOrder)
    if (c >= 0 && c < N && !placed[static_cast<size_t>(c)]) {
      order.push_back(c);
      placed[static_cast<size_t>(c)] = true;
    }
  for (int c = 0; c < N; ++c)
    if (!placed[static_cast<size_t>(c)]) order.push_back(c);
  ColumnOrder = std::move(order);
}

void TDView::SetColumn(int Index, const std::string& Caption, int Width, TAlignment Alignment, bool Sortable,
                       bool OwnerDraw) {
  if (Index < 0 || Index >= ColumnCount()) return;
  TColumn& c = Columns[static_cast<size_t>(Index)];
  c.Caption = Caption;
  c.Width = Width;
  c.Alignment = Alignment;
  c.Sortable = Sortable;
  c.OwnerDraw = OwnerDraw;
  c.DisplayWidth = 0;
}

void TDView::AddColumn(const std::string& Caption, int Width, TAlignment Alignment, bool Sortable, bool OwnerDraw) {
  SetColumnCount(ColumnCount() + 1);
  SetColumn(ColumnCount() - 1, Caption, Width > 0 ? std::max(Width, HeaderWidthFor(Caption)) : Width, Alignment,
            Sortable, OwnerDraw);
}

int TDView::ColumnWidthFor(const std::string& Caption) {
  TCanvas& canvas = BitmapCanvas(*Bitmap());
  canvas.Font.Style = 0;
  return std::max(3, canvas.TextWidth(Caption) + 16);
}

void TDView::ApplyFont() {
  TFont& font = BitmapCanvas(*Bitmap()).Font;
  font.AssignHandle(Font());
  font.Height = ClampedInt(std::round(font.Height * Zoom()));
  if (font.Height == 0) font.Height = 1;
  font.Style = 0;
  FRowHeight = BitmapCanvas(*Bitmap()).TextHeight("W") + 5;
}

void TDView::SetCellStrikeOut(bool Value) {
  TFont& font = BitmapCanvas(*Bitmap()).Font;
  font.Style = Value ? font.Style | fsStrikeOut : font.Style & ~fsStrikeOut;
}

int TDView::ShareWidth() const { return Columns.empty() ? 0 : Width() / ColumnCount(); }

void TDView::LayoutColumns() {
  const int share = ShareWidth();
  int64_t sum = 0;
  for (TColumn& c : Columns) {
    c.DisplayWidth = ClampedInt(std::round(Zoom() * (c.Width ? c.Width : share)));
    if (c.Visible) sum += c.DisplayWidth;
  }
  // The extents are zoomed already; the image control zooms its content
  // rectangle once more, so hand it the unzoomed size of what is drawn.
  TDRect r = ContentRect();
  r.Right = ClampedInt(r.Left + std::ceil(static_cast<double>(sum) / Zoom()) - 1);
  SetContentRect(r);
  UpdateContentHeight();
}

void TDView::UpdateContentHeight() {
  TDRect r = ContentRect();
  const double height = static_cast<double>(FShownRowCount + 1) * FRowHeight;
  r.Bottom = ClampedInt(r.Top + std::ceil(height / Zoom()) - 1);
  SetContentRect(r);
}

std::string TDView::CellText(int Column, int Row, const TDRect& Rect) {
  std::string data;
  FetchCell(Column, Row, Rect, data);
  return data;
}

void TDView::FetchCell(int Column, int Row, const TDRect& Rect, std::string& Data) {
  Data.clear();
  if (!OnGetData) return;
  try {
    OnGetData(this, Data, Column, Row, Rect);
  } catch (const std::exception& e) {
    ExceptionMsg(e, this);
    Data.clear();
  }
}

void TDView::HideEmptyColumns() {
  if (!OnGetData || FRowCount <= 0) {
    for (TColumn& c : Columns) c.Visible = true;
    return;
  }
  for (int i = 0; i < ColumnCount(); ++i) {
    TColumn& c = Columns[static_cast<size_t>(i)];
    c.Visible = false;
    for (int r = 0; r < FRowCount && !c.Visible; ++r) c.Visible = !CellText(i, r, NoRect).empty();
  }
}

// Rows

void TDView::ResizeStorage(int N) {
  if (N == 0) {
    std::vector<int32_t>().swap(FRowOrder);
    std::vector<bool>().swap(FSelected);
    return;
  }
  const size_t size = StorageFor(N);
  if (FRowOrder.size() < size) FRowOrder.resize(size);
  if (FSelected.size() < size) FSelected.resize(size, false);
}

void TDView::SetRowCount(int N) {
  N = std::max(N, 0);
  if (N == FRowCount) return;
  const int old = FRowCount;
  ResizeStorage(N);
  if (N <= old) {
    std::iota(FRowOrder.begin(), FRowOrder.begin() + N, 0);
    // Rows that are gone keep no selection for when they come back.
    std::fill(FSelected.begin() + N, FSelected.end(), false);
    if (FFocusedRow >= N) FFocusedRow = -1;
  } else {
    std::iota(FRowOrder.begin() + old, FRowOrder.begin() + N, old);
  }
  FRowCount = N;
  UpdateContentHeight();
  FilterAndSort();
  Invalidate();
}

int TDView::DisplayIndexOf(int DataRow) const {
  if (DataRow < 0) return -1;
  const auto end = FRowOrder.begin() + FShownRowCount;
  auto it = std::find(FRowOrder.begin(), end, DataRow);
  return it == end ? -1 : static_cast<int>(it - FRowOrder.begin());
}

int TDView::PreferredHeight() const { return ClampedInt((FRowCount + 1.0) * FRowHeight + BarHeight() + 2); }

int TDView::SortLevelOf(int Column) const {
  auto it = std::find(SortBy.begin(), SortBy.end(), Column);
  return it == SortBy.end() ? -1 : static_cast<int>(it - SortBy.begin());
}

std::string TDView::SortMark(int Column) const {
  const int level = SortLevelOf(Column);
  if (level < 0) return {};
  const bool down = level < static_cast<int>(SortBySwap.size()) && SortBySwap[static_cast<size_t>(level)];
  std::string mark = down ? "\\" : "^";
  if (level > 0) mark += std::to_string(level + 1);
  return mark;
}

void TDView::DataChanged() {
  if (OnGetRowCount) SetRowCount(OnGetRowCount(this));
  FilterAndSort();
  HideEmptyColumns();
  LayoutColumns();
  Invalidate();
}

// One stable sort of the shown rows by the texts of Column, in the locale's
// order. Each cell is asked for once; each distinct text is turned into a
// collation key once, the distinct keys are ranked, and the rows are sorted
// by rank, so the locale is asked once per distinct text. The distinct texts
// and their keys lie end to end in one buffer each: an allocation (and a
// release) per text cost more than the locale.
void TDView::SortLevel(int Column) {
  // A level naming no column (a stale setting) orders nothing.
  if (Column < 0 || Column >= ColumnCount()) return;
  const size_t n = static_cast<size_t>(FShownRowCount);
  std::string texts;
  std::vector<size_t> textStart{0};  // text k: texts[textStart[k] .. textStart[k + 1])
  auto textAt = [&](uint32_t k) {
    return std::string_view(texts).substr(textStart[k], textStart[k + 1] - textStart[k]);
  };
  // Open addressing, at most half full: slot holds a text number or None.
  constexpr uint32_t None = UINT32_MAX;
  const size_t mask = std::bit_ceil(2 * n) - 1;
  std::vector<uint32_t> slots(mask + 1, None);
  std::vector<uint32_t> textOf(n);
  std::string text;  // one buffer for every cell: no allocation per row
  // Cells are asked for by row, the order the data usually lies in memory.
  std::vector<int32_t> shownAt(static_cast<size_t>(FRowCount), -1);
  for (size_t i = 0; i < n; ++i) shownAt[static_cast<size_t>(FRowOrder[i])] = static_cast<int32_t>(i);
  for (int32_t row = 0; row < FRowCount; ++row) {
    if (shownAt[static_cast<size_t>(row)] < 0) continue;
    const auto i = static_cast<size_t>(shownAt[static_cast<size_t>(row)]);
    FetchCell(Column, row, NoRect, text);
    size_t h = std::hash<std::string_view>()(text) & mask;
    while (slots[h] != None && textAt(slots[h]) != text) h = (h + 1) & mask;
    if (slots[h] == None) {
      slots[h] = static_cast<uint32_t>(textStart.size() - 1);
      texts += text;
      textStart.push_back(texts.size());
    }
    textOf[i] = slots[h];
  }
  const size_t count = textStart.size() - 1;
  std::string keys;
  std::vector<size_t> keyStart{0};
  keyStart.reserve(count + 1);
  for (uint32_t k = 0; k < count; ++k) {
    keys += CollationKey(textAt(k));
    keyStart.push_back(keys.size());
  }
  auto keyAt = [&](uint32_t k) { return std::string_view(keys).substr(keyStart[k], keyStart[k + 1] - keyStart[k]); };
  std::vector<uint32_t> byKey(count);
  std::iota(byKey.begin(), byKey.end(), 0u);
  std::sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) { return keyAt(a) < keyAt(b); });
  // Texts with equal keys share a rank, so their rows keep their order.
  std::vector<uint32_t> rank(count);
  for (size_t k = 0, r = 0; k < byKey.size(); ++k) {
    if (k > 0 && keyAt(byKey[k]) != keyAt(byKey[k - 1])) ++r;
    rank[byKey[k]] = static_cast<uint32_t>(r);
  }
  // Rank first, then the present position: a plain sort of these is stable.
  std::vector<uint64_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = (uint64_t{rank[textOf[i]]} << 32) | i;
  std::sort(order.begin(), order.end());
  std::vector<int32_t> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = FRowOrder[static_cast<size_t>(order[i] & 0xFFFFFFFFu)];
  std::copy(sorted.begin(), sorted.end(), FRowOrder.begin());
}

void TDView::FilterAndSort() {
  if (FRowCount == 0) {
    FShownRowCount = 0;
    return;
  }
  if (!FFilter || FFilter->Empty()) {
    FShownRowCount = FRowCount;
    std::iota(FRowOrder.begin(), FRowOrder.begin() + FRowCount, 0);
  } else {
    FShownRowCount = 0;
    for (int r = 0; r < FRowCount; ++r) {
      for (int c = 0; c < ColumnCount(); ++c) {
        std::string data;
        if (OnGetData) OnGetData(this, data, c, r, NoRect);
        if (FFilter->Matches(data)) {
          FRowOrder[static_cast<size_t>(FShownRowCount++)] = r;
          break;
        }
      }
    }
  }
  UpdateContentHeight();
  if (FShownRowCount <= 1) return;

  // Levels are sorted from the last to the first, each stable, so the first
  // is the primary key. A reversal after a level also reverses the levels
  // sorted before it; R[k] pre-compensates the reversals still to come.
  const size_t levels = SortBy.size();
  std::vector<bool> reverse(levels);
  bool odd = false;
  for (size_t k = 0; k < levels; ++k) {
    const bool swap = k < SortBySwap.size() && SortBySwap[k];
    reverse[k] = swap != odd;
    if (reverse[k]) odd = !odd;
  }
  for (size_t k = levels; k-- > 0;) {
    const int column = SortBy[k];
    if (OnColumnClick) {
      if (column < 0 || column >= ColumnCount()) continue;
      FSortingColumn = column;
      try {
        OnColumnClick(this, Columns[static_cast<size_t>(column)]);
      } catch (const std::exception& e) {
        ExceptionMsg(e, this);
      }
    } else {
      SortLevel(column);
    }
    if (reverse[k]) std::reverse(FRowOrder.begin(), FRowOrder.begin() + FShownRowCount);
  }
}

// Selection

void TDView::SelectAll() {
  // Rows the filter hides stay unselected: what acts on the selection acts on what is seen.
  std::fill(FSelected.begin(), FSelected.begin() + FRowCount, false);
  for (int j = 0; j < FShownRowCount; ++j) FSelected[static_cast<size_t>(FRowOrder[static_cast<size_t>(j)])] = true;
  if (OnCellClick) OnCellClick(this, -1, -1, 0);
  Invalidate();
}

void TDView::SelectNone() {
  std::fill(FSelected.begin(), FSelected.begin() + FRowCount, false);
  if (OnCellClick) OnCellClick(this, -1, -1, 0);
  Invalidate();
}

void TDView::ClickCell(int Col, int Row, unsigned Shift) {
  if (Row >= FShownRowCount) Row = FShownRowCount - 1;
  if (!(Shift & ssCtrl)) std::fill(FSelected.begin(), FSelected.begin() + FRowCount, false);
  if ((Shift & ssShift) && FFocusedRow != -1) {
    const int from = std::clamp(std::min(FAnchorRow, Row), 0, FShownRowCount - 1);
    const int to = std::clamp(std::max(FAnchorRow, Row), 0, FShownRowCount - 1);
    for (int j = from; j <= to && Row >= 0; ++j)
      FSelected[static_cast<size_t>(FRowOrder[static_cast<size_t>(j)])] = true;
  } else if (Row >= 0) {
    FAnchorRow = Row;
    const size_t r = static_cast<size_t>(FRowOrder[static_cast<size_t>(Row)]);
    FSelected[r] = !FSelected[r];
  }
  FFocusedRow = Row >= 0 ? FRowOrder[static_cast<size_t>(Row)] : -1;
  FFocusedColumn = Col;
  if (OnCellClick) OnCellClick(this, Col, Row, Shift);
  ScrollToFocused();
  Invalidate();
}

void TDView::ScrollToFocused() {
  TDRect r;
  if (FFocusedColumn < 0 || FFocusedColumn >= ColumnCount()) {
    r.Left = 0;
    r.Right = ZoomedWidth() - 1;
  } else {
    int left = 0;
    for (int p = 0; p < FFocusedColumn; ++p) {
      const TColumn& c = Columns[static_cast<size_t>(ColumnOrder[static_cast<size_t>(p)])];
      if (c.Visible) left += c.DisplayWidth;
    }
    const TColumn& focused = Columns[static_cast<size_t>(ColumnOrder[static_cast<size_t>(FFocusedColumn)])];
    r.Left = left - FocusMargin;
    r.Right = left + focused.DisplayWidth - 1 + FocusMargin;
  }
  const double top = double(DisplayIndexOf(FFocusedRow)) * FRowHeight;
  r.Top = ClampedInt(top);
  r.Bottom = ClampedInt(top + 2 * FRowHeight - 1);
  ScrollIntoView(r);
}

std::string TDView::SelectionText() {
  std::string text;
  for (int j = 0; j < FShownRowCount; ++j) {
    const int r = FRowOrder[static_cast<size_t>(j)];
    if (!FSelected[static_cast<size_t>(r)]) continue;
    bool first = true;
    for (int32_t c : ColumnOrder) {
      if (!Columns[static_cast<size_t>(c)].Visible) continue;
      if (!first) text += '\t';
      first = false;
      text += CellText(c, r, NoRect);
    }
    text += "\r\n";
  }
  return text;
}

void TDView::CopySelection() {
  std::string text = SelectionText();
  if (!text.empty()) ClipboardSetText(text);
}

void TDView::ShowFind() {
  if (!FFilter) {
    FFilter = std::make_unique<TFilter>();
    FFilter->OnChange = [this] {
      FilterAndSort();
      Invalidate();
    };
  }
  if (!FFindDialog) {
    FFindDialog = new TfFindDialog(this);
    // The rows found are selected, the first one focused, for the next command.
    FFindDialog->OnAccept = [this](TComponent*) {
      if (FFilter->Empty()) return;
      SelectAll();
      if (FShownRowCount > 0) {
        FAnchorRow = 0;
        FFocusedRow = FRowOrder[0];
        ScrollToFocused();
      }
      if (IsWindowVisible(Handle())) SetFocus();
    };
  }
  FFindDialog->ShowFor(FFilter.get());
}

// Scrolling

int TDView::PageRows() const { return FRowHeight > 0 ? (VisibleHeight() - FRowHeight) / FRowHeight : 0; }

void TDView::LineVert(int N) { ScrollTo(OffsetX(), ClampedInt(OffsetY() + double(N) * FRowHeight)); }

void TDView::PageVert(int N) { ScrollTo(OffsetX(), ClampedInt(OffsetY() + double(N) * PageRows() * FRowHeight)); }

void TDView::SetZoom(double Value) {
  TDImage::SetZoom(Value);
  ApplyFont();
  LayoutColumns();
}

// Hit testing and the mouse

TDView::THitResult TDView::HitTestView(int X, int Y) const {
  THitResult hit{vhNone, FHitColumn, FHitRow};
  if (HitTest(X, Y) != ihContent) return hit;
  hit.Column = -1;
  hit.Row = -1;
  const int x = X + OffsetX();
  int right = 0;
  for (int p = 0; p < ColumnCount(); ++p) {
    const TColumn& c = Columns[static_cast<size_t>(ColumnOrder[static_cast<size_t>(p)])];
    if (!c.Visible) continue;
    right += c.DisplayWidth;
    if (right > x) {
      hit.Column = p;
      break;
    }
  }
  if (Y < FRowHeight) {
    // The header is not scrolled vertically; a border is grabbed near a
    // column's right edge, the later column winning ties.
    int best = BorderSlack + 1, edge = 0;
    for (int p = 0; p < ColumnCount(); ++p) {
      const TColumn& c = Columns[static_cast<size_t>(ColumnOrder[static_cast<size_t>(p)])];
      if (!c.Visible) continue;
      edge += c.DisplayWidth;
      const int d = std::abs(x - edge);
      if (d <= best && d <= BorderSlack) {
        best = d;
        hit.Column = p;
        hit.Kind = vhHeaderBorder;
      }
    }
    if (hit.Kind == vhNone && hit.Column >= 0) hit.Kind = vhHeader;
    return hit;
  }
  if (hit.Column < 0) return hit;
  const int64_t row = (int64_t{Y} + OffsetY() - FRowHeight) / FRowHeight;
  if (row >= 0 && row < FShownRowCount) {
    hit.Kind = vhCell;
    hit.Row = static_cast<int>(row);
  }
  return hit;
}

void TDView::TrackMouse(int X, int Y) {
  const THitResult hit = HitTestView(X, Y);
  bool repaint = hit.Kind != FHit;
  const int oldColumn = FHitColumn, oldRow = FHitRow;
  FHit = hit.Kind;
  FHitColumn = hit.Column;
  FHitRow = hit.Row;
  const int hotColumn = hit.Kind == vhCell || hit.Kind == vhHeader ? hit.Column : -1;
  if (hotColumn != FHotColumn) {
    FHotColumn = hotColumn;
    if (HotTrack()) repaint = true;
  }
  if (hit.Kind == vhHeaderBorder) {
    repaint = true;
    SetNormalCursor(crSizeWE);
  } else {
    SetNormalCursor(crDefault);
  }
  // Each cell may have a hint of its own.
  if (OnGetHint && (hit.Column != oldColumn || hit.Row != oldRow)) repaint = true;
  const int hotRow = HotTrack() && hit.Kind == vhCell ? hit.Row : -1;
  if (hotRow != FHotRow) {
    FHotRow = hotRow;
    repaint = true;
  }
  if (repaint) Invalidate();
}

void TDView::MouseMove(unsigned Shift, int X, int Y) {
  TDImage::MouseMove(Shift, X, Y);
  if (FResizeColumn >= 0) {
    TColumn& c = Columns[static_cast<size_t>(FResizeColumn)];
    c.Width = std::max(3, X - FGrabOffset);
    LayoutColumns();
    Invalidate();
  } else if (FMovePosition < 0) {
    TrackMouse(X, Y);
  }
}

void TDView::MouseDown(TMouseButton Button, unsigned Shift, int X, int Y) {
  MouseMove(Shift, X, Y);
  FButtonDown = true;
  FPressX = X;
  FPressY = Y;
  const TImageHit area = HitTest(X, Y);
  if ((PressedArea() == ihNone || PressedArea() == ihContent) && (Button == mbLeft || Button == mbRight)) {
    const THitResult hit = HitTestView(X, Y);
    switch (hit.Kind) {
      case vhNone:
        if (!IsBarPart(area) && !(Shift & (ssShift | ssCtrl))) SelectNone();
        break;
      case vhCell: {
        const bool keep = Button == mbRight && FSelected[static_cast<size_t>(FRowOrder[static_cast<size_t>(hit.Row)])];
        if (!keep) ClickCell(hit.Column, hit.Row, Shift);
        break;
      }
      case vhHeader:
        if (Button == mbLeft) {
          FMovePosition = hit.Column;
          FMoveX = X;
        }
        break;
      case vhHeaderBorder:
        if (Button == mbLeft) {
          FResizeColumn = ColumnOrder[static_cast<size_t>(hit.Column)];
          TColumn& c = Columns[static_cast<size_t>(FResizeColumn)];
          FGrabOffset = X - c.Width;
          FOldWidth = c.Width;
          // Esc must reach the grid while a border is dragged.
          WantKeys |= DLGC_WANTALLKEYS;
          SetCapture();
        }
        break;
    }
  }
  TDImage::MouseDown(Button, Shift, X, Y);
  if (FMovePosition >= 0) SetCapture();
}

void TDView::EndColumnDrag() {
  if (FResizeColumn >= 0) WantKeys &= ~static_cast<unsigned>(DLGC_WANTALLKEYS);
  FResizeColumn = -1;
  FMovePosition = -1;
  ReleaseCapture();
}

void TDView::MouseUp(TMouseButton Button, unsigned Shift, int X, int Y) {
  const bool barDrag = IsBarPart(PressedArea());
  // The base release gives the capture back, which ends the drag states: keep them for this release.
  const bool pressed = FButtonDown;
  const int movePosition = FMovePosition;
  const bool resizing = FResizeColumn >= 0;
  FButtonDown = false;
  TDImage::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && pressed && !barDrag && FHit == vhHeader) {
    const THitResult hit = HitTestView(X, Y);
    const bool moveColumn = movePosition >= 0 && hit.Kind == vhHeader && hit.Column >= 0 && hit.Column != movePosition;
    if (moveColumn) {
      const int32_t column = ColumnOrder[static_cast<size_t>(movePosition)];
      ColumnOrder.erase(ColumnOrder.begin() + movePosition);
      ColumnOrder.insert(ColumnOrder.begin() + hit.Column, column);
      Invalidate();
    } else if (!resizing && std::abs(X - FPressX) < ClickSlack && std::abs(Y - FPressY) < ClickSlack &&
               hit.Column >= 0 && hit.Kind == vhHeader) {
      const int c = ColumnOrder[static_cast<size_t>(hit.Column)];
      if (Columns[static_cast<size_t>(c)].Sortable) {
        if (!(Shift & ssCtrl)) {
          const bool swap = !SortBy.empty() && SortBy[0] == c ? !(SortBySwap.empty() ? false : SortBySwap[0]) : false;
          SortBy.assign(1, c);
          SortBySwap.assign(1, swap);
        } else if (int k = SortLevelOf(c); k >= 0) {
          SortBySwap.resize(SortBy.size(), false);
          SortBySwap[static_cast<size_t>(k)] = !SortBySwap[static_cast<size_t>(k)];
        } else {
          SortBy.push_back(c);
          SortBySwap.resize(SortBy.size() - 1, false);
          SortBySwap.push_back(false);
        }
        DataChanged();
      }
    }
  }
  EndColumnDrag();
  if (Button == mbRight && PopupMenu && FHit != vhHeader && FHit != vhHeaderBorder) {
    POINT p{X, Y};
    ClientToScreen(Handle(), &p);
    ShowPopup(p.x, p.y);
  }
}

void TDView::DoubleClick(TMouseButton Button, unsigned Shift, int X, int Y) {
  const bool barDrag = IsBarPart(HitTest(X, Y));
  MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FHit == vhHeaderBorder && !barDrag && FHitColumn >= 0) {
    TColumn& c = Columns[static_cast<size_t>(ColumnOrder[static_cast<size_t>(FHitColumn)])];
    c.Width = c.MaxTextWidth;
    // The second press started a resize; the fitted width must not follow the pointer.
    EndColumnDrag();
    LayoutColumns();
    Invalidate();
  } else if (OnDblClick && !barDrag) {
    OnDblClick(this);
  }
}

void TDView::MouseLeave() {
  TDImage::MouseLeave();
  if (FResizeColumn >= 0 || FMovePosition >= 0 || FHit == vhNone) return;
  FHit = vhNone;
  FHotRow = -1;
  FHotColumn = -1;
  if (HotTrack()) Invalidate();
}

void TDView::CaptureLost() {
  TDImage::CaptureLost();
  // Another window took the mouse (a question, Alt+Tab) in the middle of a
  // press: a resize keeps the width reached, a move does not happen, and the
  // release, wherever it arrives, neither sorts nor moves.
  if (!FButtonDown) return;
  FButtonDown = false;
  EndColumnDrag();
  Invalidate();
}

void TDView::ShowPopup(int ScreenX, int ScreenY) {
  if (!PopupMenu) return;
  PopupMenu->Popup(ScreenX, ScreenY);
}

// Keys

unsigned TDView::DialogCode(unsigned Key) {
  // Typing searches, Enter acts as a double click, Esc ends a search or a
  // resize and goes on to OnKeyDown; Tab still leaves the grid.
  unsigned code = TDImage::DialogCode(Key) | DLGC_WANTCHARS;
  if (Key == VK_RETURN || Key == VK_ESCAPE) code |= DLGC_WANTMESSAGE;
  return code;
}

void TDView::KeyDown(unsigned& Key, unsigned Shift) {
  const unsigned modifiers = Shift & (ssShift | ssCtrl | ssAlt);
  if (modifiers == ssCtrl && (Key == 'A' || Key == 'C' || Key == 'F')) {
    if (Key == 'A')
      SelectAll();
    else if (Key == 'C')
      CopySelection();
    else
      ShowFind();
    Key = 0;
    return;
  }
  const bool scrollLock = (GetKeyState(VK_SCROLL) & 1) || GetKeyState(VK_SCROLL) < 0;
  const int d = DisplayIndexOf(FFocusedRow);
  const int last = FShownRowCount - 1;
  const unsigned shift = Shift & (ssShift | ssCtrl);
  bool goesOn = false;
  switch (Key) {
    case VK_RETURN:
      if (OnDblClick) {
        FHit = vhCell;
        OnDblClick(this);
      }
      goesOn = true;
      break;
    case VK_ESCAPE:
      FSearchText.clear();
      if (FResizeColumn >= 0) {
        Columns[static_cast<size_t>(FResizeColumn)].Width = FOldWidth;
        EndColumnDrag();
        LayoutColumns();
        Invalidate();
      } else {
        goesOn = true;
      }
      break;
    case VK_SPACE:
      ClickCell(-1, d, shift);
      goesOn = true;
      break;
    case VK_UP:
      if (scrollLock)
        LineVert(-1);
      else if (d > 0)
        ClickCell(-1, d - 1, shift);
      break;
    case VK_DOWN:
      if (scrollLock)
        LineVert(1);
      else if (d < last)
        ClickCell(-1, d + 1, shift);
      break;
    case VK_PRIOR:
      if (scrollLock)
        PageVert(-1);
      else if (FShownRowCount > 0)
        ClickCell(-1, std::max(0, d - PageRows()), shift);
      break;
    case VK_NEXT:
      if (scrollLock)
        PageVert(1);
      else if (FShownRowCount > 0)
        ClickCell(-1, std::min(last, d + PageRows()), shift);
      break;
    case VK_HOME:
      if (scrollLock)
        ScrollHome();
      else if (FShownRowCount > 0)
        ClickCell(-1, 0, shift);
      break;
    case VK_END:
      if (scrollLock)
        ScrollEnd();
      else if (FShownRowCount > 0)
        ClickCell(-1, last, shift);
      break;
    default: goesOn = true; break;
  }
  if (goesOn)
    TDImage::KeyDown(Key, Shift);
  else
    Key = 0;
}

void TDView::KeyPress(char& Key) {
  TDImage::KeyPress(Key);
  // Control characters (Enter, Esc, Ctrl+letters) are no search text.
  if (static_cast<unsigned char>(Key) < ' ' || !OnGetData || FShownRowCount <= 0 || FFocusedColumn < 0 ||
      FFocusedColumn >= ColumnCount())
    return;
  const int column = ColumnOrder[static_cast<size_t>(FFocusedColumn)];
  const int start = DisplayIndexOf(FFocusedRow) + 1;
  const bool repeat = UpperChar(Key) == UpperChar(FLastChar);
  std::string wanted;
  if (repeat) {
    wanted.assign(1, UpperChar(Key));
  } else {
    FSearchText += Key;
    wanted = UpperText(FSearchText);
  }
  int found = -1;
  for (int i = 0; i < FShownRowCount && found < 0; ++i) {
    const int j = (start + i) % FShownRowCount;
    if (UpperText(CellText(column, FRowOrder[static_cast<size_t>(j)], NoRect)).starts_with(wanted)) found = j;
  }
  if (found >= 0)
    ClickCell(FFocusedColumn, found, 0);
  else if (!repeat)
    FSearchText = FSearchText.substr(FSearchText.size() - 1);
  FLastChar = Key;
}

TLResult TDView::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  if (Msg == WM_CONTEXTMENU && PopupMenu) {
    int x = GET_X_LPARAM(LParam), y = GET_Y_LPARAM(LParam);
    if (x == -1 && y == -1) {
      // From the keyboard: below the focused row, or at the top-left.
      const int d = DisplayIndexOf(FFocusedRow);
      POINT p{8, d >= 0 ? (d + 2) * FRowHeight - OffsetY() : FRowHeight};
      ClientToScreen(Handle(), &p);
      x = p.x;
      y = p.y;
    }
    ShowPopup(x, y);
    return 0;
  }
  return TDImage::WndProc(Msg, WParam, LParam);
}

void TDView::DrawCellMark(int Column, int Row, bool UnderMouse, const TRect& Cell, std::string& Hint) {
  std::string text;
  TColor mark = clRed;
  OnGetHint(this, Column, Row, text, mark);
  if (text.empty()) return;
  // A triangle in the top right corner, as wide as a third of the row.
  const int size = std::max(3, FRowHeight / 3);
  for (int k = 0; k < size && Cell.Top + k <= Cell.Bottom; ++k)
    Bitmap()->Line(std::max(Cell.Left, Cell.Right - size + k + 1), Cell.Top + k, Cell.Right, Cell.Top + k, mark, ef16);
  if (UnderMouse) Hint = Hint.empty() ? text : Hint + "\n\n" + text;
}

void TDView::SetHint(const std::string& Text) {
  FHint = Text;
  FHintWindow->SetText(Text);
}

// Painting

void TDView::DrawGrid() {
  TDBitmap& b = *Bitmap();
  if (b.Empty()) return;
  if (OnGetRowCount) SetRowCount(OnGetRowCount(this));
  SetZoom(Zoom());
  std::string hint;
  const int W = b.Width(), H = b.Height();
  const int RH = FRowHeight;
  const bool focused = IsFocused();
  TCanvas& canvas = BitmapCanvas(b);
  canvas.Brush.Style = bsClear;

  // The first column that reaches into the view.
  int p = 0, left = 0;
  for (; p < ColumnCount(); ++p) {
    const TColumn& c = Columns[static_cast<size_t>(ColumnOrder[static_cast<size_t>(p)])];
    if (!c.Visible) continue;
    if (left + c.DisplayWidth > OffsetX()) break;
    left += c.DisplayWidth;
  }
  int x = left - OffsetX();
  for (; p < ColumnCount() && x < W; ++p) {
    const int ci = ColumnOrder[static_cast<size_t>(p)];
    TColumn& column = Columns[static_cast<size_t>(ci)];
    if (!column.Visible) continue;
    const int w = column.DisplayWidth;
    column.MaxTextWidth = 3;
    int j = OffsetY() / RH;
    for (int y = RH - OffsetY() % RH; y < H; y += RH, ++j) {
      if (j < 0 || j >= FShownRowCount) {
        b.Bar(x, y, x + w - 1, H - 1, Color, ef16);
        break;
      }
      const int r = FRowOrder[static_cast<size_t>(j)];
      const bool selected = FSelected[static_cast<size_t>(r)];
      TColor back = !selected ? clWindow : focused ? clHighlight : clBtnFace;
      if (j & 1) back = OddRowColor(back);
      b.Bar(x, y, x + w - 2, y + RH - 2, back, ef16);
      const TColor fore = selected ? (focused ? clWindow : clBtnText) : j == FHotRow ? clHotLight : clWindowText;
      canvas.Font.Style = 0;
      canvas.Font.Color = fore;
      const TDRect inner{x + 1, y + 1, x + w - 2, y + RH - 2};
      std::string text = r < FRowCount && ci < ColumnCount() ? CellText(ci, r, inner) : std::string();
      if (text.size() > DisplayLimit) text.replace(DisplayLimit, std::string::npos, "...");
      if (w > 3 && !column.OwnerDraw) {
        const bool shortened =
            DrawTextLine(canvas, {x + 3, y + 1, x + w - 3, y + RH - 3}, LiteralText(text), column.Alignment, 0);
        if (shortened && p == FHotColumn && j == FHotRow) hint = text;
      }
      if (OnGetHint)
        DrawCellMark(ci, r, p == FHitColumn && j == FHitRow && FHit == vhCell, {x, y, x + w - 2, y + RH - 2}, hint);
      column.MaxTextWidth = std::max(column.MaxTextWidth, canvas.TextWidth(text) + 6);
      b.Line(x, y + RH - 1, x + w - 1, y + RH - 1, clBtnFace, ef16);
      b.Line(x + w - 1, y, x + w - 1, y + RH - 1, clBtnFace, ef16);
      if (r == FFocusedRow && focused) b.Border(x, y, x + w - 2, y + RH - 2, cl3DDkShadow, cl3DDkShadow, 1, ef12);
    }

    // Header cell.
    const bool hot = HotTrack() && p == FHotColumn && FHotRow == -1 && column.Sortable;
    const TColor base = hot ? clHighlight : clBtnFace;
    const TColor fore = hot ? clWindow : clBtnText;
    b.Gradient(x + 1, 1, x + w - 2, RH - 2, 12, {Lighter(base), Darker(base), Lighter(base), Darker(base)}, 3, ef16, 0);
    canvas.Font.Style = 0;
    canvas.Font.Color = fore;
    TRect tr{x + 3, 1, x + w - 3, RH - 3};
    const int level = SortLevelOf(ci);
    if (level >= 0) {
      const std::string mark = SortMark(ci);
      DrawTextRect(canvas, tr, taLeftJustify, tlCenter, mark, false, ShadowDepth(canvas));
      tr.Left += canvas.TextWidth(mark) + 2;
    }
    if (DrawTextRect(canvas, tr, column.Alignment, tlCenter, column.Caption, false, ShadowDepth(canvas)) &&
        p == FHotColumn && FHotRow == -1)
      hint = column.Caption;
    const bool sortable = column.Sortable;
    b.Border(x, 0, x + w - 1, RH - 1,
             !sortable   ? clBtnShadow
             : level < 0 ? clBtnHighlight
                         : cl3DDkShadow,
             !sortable   ? clBtnHighlight
             : level < 0 ? clBtnShadow
                         : cl3DLight,
             1, ef16);
    x += w;
  }
  if (x < W) b.Bar(std::max(x, 0), 0, W - 1, H - 1, Color, ef16);
  if (focused) b.Border(0, 0, W - 1, H - 1, clHighlight, clHighlight, 2, ef08);
  SetHint(hint);
}

// Settings

void TDView::RWOptions(TDIniFile& Ini, bool Save) {
  const std::string section = OptionsSection();
  TDImage::RWOptions(Ini, Save);
  if (Save) {
    // Keys of columns or levels that no longer exist disappear.
    Ini.EmptySection(section);
    TDImage::RWOptions(Ini, Save);
  }
  int32_t count = static_cast<int32_t>(SortBy.size());
  if (!Save) count = 1;
  Ini.RWNum(section, "SortByCount", count, Save);
  if (!Save) {
    // A level per column at most: more would only repeat columns.
    count = std::clamp(count, 0, std::max(ColumnCount(), 1));
    SortBy.resize(static_cast<size_t>(count), 0);
    SortBySwap.resize(static_cast<size_t>(count), false);
  }
  SortBySwap.resize(SortBy.size(), false);
  for (size_t n = 0; n < SortBy.size(); ++n) {
    const std::string suffix = n ? std::to_string(n) : std::string();
    Ini.RWNum(section, "SortBy" + suffix, SortBy[n], Save);
    bool swap = SortBySwap[n];
    Ini.RWBool(section, "SortBySwap" + suffix, swap, Save);
    SortBySwap[n] = swap;
  }
  const int n = ColumnCount();
  for (int i = 0; i < n; ++i) {
    TColumn& c = Columns[static_cast<size_t>(i)];
    Ini.RWNum(section, "Width" + std::to_string(i), c.Width, Save);
    // A negative width would wreck the layout: 0 means the automatic share.
    if (!Save) c.Width = std::max(c.Width, 0);
    if (!Save) ColumnOrder[static_cast<size_t>(i)] = i;
    Ini.RWNum(section, "Order" + std::to_string(i), ColumnOrder[static_cast<size_t>(i)], Save);
    if (!Save) {
      int32_t& o = ColumnOrder[static_cast<size_t>(i)];
      o = std::clamp(o, 0, n - 1);
      auto used = [&](int32_t v) {
        return std::find(ColumnOrder.begin(), ColumnOrder.begin() + i, v) != ColumnOrder.begin() + i;
      };
      if (used(o)) {
        o = 0;
        while (used(o)) ++o;
      }
    }
  }
  if (!Save) LayoutColumns();
}
