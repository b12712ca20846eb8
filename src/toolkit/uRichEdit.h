#pragma once
// The system's rich-text control as a read-only text view whose runs of
// characters can be bold and coloured. The class "RichEdit20W" of
// riched20.dll: every Windows since 98 and Wine have it.
#include <string>

#include "bitmap/uColors.h"
#include "toolkit/uStdCtrls.h"

class TRichEdit : public TStdControl {
 public:
  // Multi-line and read-only; Enter inserts no line break.
  TRichEdit(TComponent* Owner, TWinControl* Parent, std::string Name);

  // The text; "\r\n" and "\n" each end a line and count as one character in
  // positions. A text with tabs is a table: what follows the first tab of
  // each line starts in one column, after the widest text before it.
  void SetText(const std::string& Value);
  // Characters Start .. Start + Length - 1 (0-based positions) in Colour,
  // bold or not.
  void SetRunStyle(int Start, int Length, bool Bold, TColor Colour);
  void SetVerticalScrollBar(bool Show);
  bool VerticalScrollBar() const { return FVerticalScrollBar; }
  // The top line shown, 0-based.
  int FirstVisibleLine() const;

 private:
  void AlignFirstColumn(const std::string& Text);
  long ControlPosition(int Position) const;
  // The text as the control holds it, one character per line end.
  std::string FShown;
  bool FVerticalScrollBar = false;
};
