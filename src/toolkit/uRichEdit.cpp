#include "toolkit/uRichEdit.h"

#include <windows.h>

#include <richedit.h>  // after windows.h

#include <algorithm>
#include <stdexcept>

#include "platform/win32/uWideText_win32.h"

namespace {

const char* RichEditClass() {
  // Loaded once for the run: the class lives as long as the library.
  static const bool loaded = LoadLibraryW(L"riched20.dll") != nullptr;
  if (!loaded) throw std::runtime_error("Cannot load riched20.dll");
  return "RichEdit20W";  // RICHEDIT_CLASSW
}

}  // namespace

TRichEdit::TRichEdit(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TStdControl(Owner, Parent, std::move(Name)) {
  // Without WS_VSCROLL the control never shows the bar by itself, only
  // when asked (SetVerticalScrollBar).
  CreateControl(RichEditClass(), "", WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE);
}

void TRichEdit::SetText(const std::string& Value) {
  std::string text;
  text.reserve(Value.size());
  for (size_t i = 0; i < Value.size(); ++i)
    if (!(Value[i] == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n')) text += Value[i];
  TWinControl::SetText(text);
  FShown = text;
  if (text.find('\t') != std::string::npos) AlignFirstColumn(text);
}

// Each line ends in one character in the control, as in Text; the tab
// stop goes where the widest text before a line's first tab ends, so that
// what follows the tabs lines up in any font.
void TRichEdit::AlignFirstColumn(const std::string& Text) {
  auto x = [this](size_t Index) {
    POINTL point{};
    SendMessageW(Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), ControlPosition(static_cast<int>(Index)));
    return point.x;
  };
  long widest = -1;
  for (size_t start = 0; start < Text.size();) {
    const size_t end = std::min(Text.find('\n', start), Text.size());
    const size_t tab = Text.find('\t', start);
    if (tab < end) widest = std::max(widest, x(tab) - x(start));
    start = end + 1;
  }
  if (widest < 0) return;
  HDC dc = GetDC(Handle());
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(Handle(), dc);
  PARAFORMAT format{};
  format.cbSize = sizeof format;
  format.dwMask = PFM_TABSTOPS | PFM_OFFSET;
  format.cTabCount = 1;
  format.rgxTabs[0] = MulDiv(static_cast<int>(widest) + dpi / 8, 1440, dpi);  // in twips, an eighth inch after
  format.dxOffset = format.rgxTabs[0];                                        // a long line goes on in its column
  CHARRANGE all{0, -1};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  SendMessageW(Handle(), EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
  CHARRANGE none{0, 0};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
}

// The control counts UTF-16 units, the program's text bytes: a position
// in the text shown becomes the control's. Past the end both go on alike.
long TRichEdit::ControlPosition(int Position) const {
  if (Position <= 0) return Position;
  const size_t end = std::min(static_cast<size_t>(Position), FShown.size());
  const size_t units = Wide(std::string_view(FShown).substr(0, end)).size();
  return static_cast<long>(units + (static_cast<size_t>(Position) - end));
}

void TRichEdit::SetRunStyle(int Start, int Length, bool Bold, TColor Colour) {
  CHARRANGE range{ControlPosition(Start), ControlPosition(Start + Length)};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BOLD | CFM_COLOR;
  format.dwEffects = Bold ? CFE_BOLD : 0;
  format.crTextColor = ColorToRGB(Colour);
  SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  CHARRANGE none{0, 0};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
}

void TRichEdit::SetVerticalScrollBar(bool Show) {
  FVerticalScrollBar = Show;
  SendMessageW(Handle(), EM_SHOWSCROLLBAR, SB_VERT, Show);
}

int TRichEdit::FirstVisibleLine() const {
  return static_cast<int>(SendMessageW(Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
}
