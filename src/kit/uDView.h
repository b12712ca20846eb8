#pragma once
// TDView: the data grid. It holds no cell data: the owner declares the
// columns and the number of rows, and the grid asks for each cell's text
// through OnGetData whenever it draws, sorts, copies, searches or filters.
// On top of that it keeps the column layout (widths, display order, empty
// columns hidden), a multi-level sort by header clicks, a multi-row
// selection with a focused row, keyboard navigation, type-ahead search,
// copying as tab-separated text, a text filter (Ctrl+F) and its settings.
//
// "Display" positions are places on screen; "data" indexes are those given
// to OnGetData.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/uDImage.h"
#include "kit/uDrawText.h"

class TDIniFile;
class TFilter;
class TfFindDialog;
class TPopupMenu;
class THint;

struct TColumn {
  std::string Caption = "<Empty>";
  // Unzoomed pixels; 0 means client width div column count.
  int Width = 64;
  // Widest cell text of the last paint + 6; used by the border double click.
  int MaxTextWidth = 3;
  // Drawn width: Width (or the share) × Zoom.
  int DisplayWidth = 0;
  TAlignment Alignment = taLeftJustify;
  bool Sortable = true;
  // False when every cell of the column is empty.
  bool Visible = true;
  // The grid draws no text in its cells; OnGetData may paint them itself.
  bool OwnerDraw = false;
};
using TColumns = std::vector<TColumn>;

enum TViewHit : uint8_t { vhNone, vhCell, vhHeader, vhHeaderBorder };

class TDView : public TDImage {
 public:
  // Data arrives empty. Rect is the cell's inner rectangle in Bitmap while
  // painting, an empty rectangle otherwise.
  using TOnGetData =
      std::function<void(TComponent* Sender, std::string& Data, int ColIndex, int RowIndex, const TDRect& Rect)>;
  using TOnGetRowCount = std::function<int(TComponent* Sender)>;
  // A custom sort: reorders RowOrder[0..ShownRowCount-1] by SortingColumn.
  using TColumnClickEvent = std::function<void(TComponent* Sender, TColumn& Column)>;
  // Display column and row; -1, -1 and no shift for select all / none.
  using TOnCellClick = std::function<void(TComponent* Sender, int ColumnIndex, int RowIndex, unsigned Shift)>;

  TDView(TComponent* Owner, TWinControl* Parent, std::string Name);
  ~TDView() override;

  // Columns.
  TColumns Columns;
  // Column index at each display position.
  std::vector<int32_t> ColumnOrder;
  int ColumnCount() const { return static_cast<int>(Columns.size()); }
  void SetColumnCount(int N);
  void SetColumn(int Index, const std::string& Caption, int Width, TAlignment Alignment = taLeftJustify,
                 bool Sortable = true, bool OwnerDraw = false);
  // A column of a given width is at least as wide as its header (HeaderWidthFor).
  void AddColumn(const std::string& Caption, int Width, TAlignment Alignment = taLeftJustify, bool Sortable = true,
                 bool OwnerDraw = false);
  // A width that fits Caption in the plain bitmap font: at least 3.
  int ColumnWidthFor(const std::string& Caption);
  // The width a header caption needs, with room for the sort mark.
  int HeaderWidthFor(const std::string& Caption) { return ColumnWidthFor("^2 " + Caption); }
  void LayoutColumns();
  void HideEmptyColumns();

  // Rows.
  int RowCount() const { return FRowCount; }
  void SetRowCount(int N);
  int ShownRowCount() const { return FShownRowCount; }
  // Data row at each display position 0..ShownRowCount-1.
  const std::vector<int32_t>& RowOrder() const { return FRowOrder; }
  // Selection flag by data row.
  const std::vector<bool>& Selected() const { return FSelected; }
  int FocusedRow() const { return FFocusedRow; }
  int FocusedColumn() const { return FFocusedColumn; }
  int AnchorRow() const { return FAnchorRow; }
  int HotRow() const { return FHotRow; }
  int HotColumn() const { return FHotColumn; }
  int RowHeight() const { return FRowHeight; }
  // The hit kind under the mouse at the last hit test (vhCell after Enter).
  TViewHit Where() const { return FHit; }
  // Display position of a data row, -1 when it is not shown.
  int DisplayIndexOf(int DataRow) const;
  // Height at which every row and the header fit above a horizontal bar.
  int PreferredHeight() const;

  // Sort levels, primary first: column indexes and whether each is descending.
  std::vector<int32_t> SortBy;
  std::vector<bool> SortBySwap;
  int SortLevelOf(int Column) const;
  // The header's sort mark: "^" ascending, a backslash descending, with the level
  // number from the second level on ("^2"); "" for no level.
  std::string SortMark(int Column) const;
  // The column of the level being sorted, for an OnColumnClick handler.
  int SortingColumn() const { return FSortingColumn; }
  // Custom sort handlers reorder this.
  std::vector<int32_t>& MutableRowOrder() { return FRowOrder; }

  // Filters, sorts, hides empty columns, lays out and repaints.
  void DataChanged();
  void FilterAndSort();

  void SelectAll();
  void SelectNone();
  // Col and Row are display positions; see the selection rules in the source.
  void ClickCell(int Col, int Row, unsigned Shift);
  void ScrollToFocused();
  // The selected rows in display order, tab-separated, one CR LF per row.
  std::string SelectionText();
  void CopySelection();
  // Ctrl+F: the find window bound to the grid's filter.
  void ShowFind();
  TFilter* Filter() const { return FFilter.get(); }
  TfFindDialog* FindDialog() const { return FFindDialog; }
  const std::string& SearchText() const { return FSearchText; }

  // Sort levels and column layout in the section OptionsSection.
  void RWOptions(TDIniFile& Ini, bool Save);

  void SetZoom(double Value) override;
  void LineVert(int N) override;
  void PageVert(int N) override;

  TOnGetData OnGetData;
  TOnGetRowCount OnGetRowCount;
  TColumnClickEvent OnColumnClick;
  TOnCellClick OnCellClick;
  // A double click, and the Enter key.
  TNotifyEvent OnDblClick;
  // Shown on a right click and on the context-menu key.
  TPopupMenu* PopupMenu = nullptr;

  // While OnGetData paints a cell: its text is struck through. The style of
  // the bitmap canvas font is reset before each cell.
  void SetCellStrikeOut(bool Value);

  // Text of the shortened cell or caption under the mouse, and the hint of
  // the cell under it, shown as a tooltip.
  const std::string& Hint() const { return FHint; }

  // A cell's own hint, asked for as the cell is drawn (Hint arrives empty,
  // Mark as clRed): a cell with a hint gets a mark of that colour in its
  // top right corner, and its hint shows while the mouse rests on it.
  using TOnGetHint =
      std::function<void(TComponent* Sender, int ColIndex, int RowIndex, std::string& Hint, TColor& Mark)>;
  TOnGetHint OnGetHint;

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
  void MouseDown(TMouseButton Button, unsigned Shift, int X, int Y) override;
  void MouseMove(unsigned Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, unsigned Shift, int X, int Y) override;
  void DoubleClick(TMouseButton Button, unsigned Shift, int X, int Y) override;
  void MouseLeave() override;
  void CaptureLost() override;
  void KeyDown(unsigned& Key, unsigned Shift) override;
  void KeyPress(char& Key) override;
  unsigned DialogCode(unsigned Key) override;

 private:
  struct THitResult {
    TViewHit Kind = vhNone;
    int Column = -1;  // display position
    int Row = -1;     // display row
  };
  THitResult HitTestView(int X, int Y) const;
  // Runs the hit test and follows it with the hot cell, cursor and repaints.
  void TrackMouse(int X, int Y);
  void EndColumnDrag();
  void DrawGrid();
  std::string CellText(int Column, int Row, const TDRect& Rect);
  // The same into a buffer the caller keeps (no allocation per cell).
  void FetchCell(int Column, int Row, const TDRect& Rect, std::string& Data);
  void UpdateContentHeight();
  // The bitmap font: the control font scaled by Zoom; RowHeight from it.
  void ApplyFont();
  void SetHint(const std::string& Text);
  // Asks OnGetHint for the cell (data column and row) and marks it; adds its
  // hint to Hint when the mouse is on it.
  void DrawCellMark(int Column, int Row, bool UnderMouse, const TRect& Cell, std::string& Hint);
  void ShowPopup(int ScreenX, int ScreenY);
  int PageRows() const;
  void ResizeStorage(int N);
  void SortLevel(int Column);
  int ShareWidth() const;

  int FRowCount = 0;
  int FShownRowCount = 0;
  std::vector<int32_t> FRowOrder;
  std::vector<bool> FSelected;
  int FFocusedRow = -1;
  int FFocusedColumn = 0;
  int FAnchorRow = 0;
  int FHotRow = -1;
  int FHotColumn = -1;
  int FRowHeight = 0;
  int FSortingColumn = -1;
  std::string FSearchText;
  char FLastChar = 0;

  // Column resize and move.
  int FResizeColumn = -1;
  int FGrabOffset = 0;
  int FOldWidth = 0;
  int FMovePosition = -1;
  int FMoveX = 0;
  int FPressX = 0, FPressY = 0;
  // Between a press and its release; a press whose capture was lost ends in nothing.
  bool FButtonDown = false;

  TViewHit FHit = vhNone;
  int FHitColumn = -1, FHitRow = -1;

  std::string FHint;
  std::unique_ptr<THint> FHintWindow;
  std::unique_ptr<TFilter> FFilter;
  TfFindDialog* FFindDialog = nullptr;  // owned as a component
};
