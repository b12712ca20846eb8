#include "toolkit/uRichEdit.h"

#include <windows.h>
#include <richedit.h>

#include <stdexcept>

namespace {

const char* RichEditClass() {
  // Loaded once for the run: the class lives as long as the library.
  static const bool loaded = LoadLibraryA("riched20.dll") != nullptr;
  if (!loaded) throw std::runtime_error("Cannot load riched20.dll");
  return RICHEDIT_CLASSA;  // "RichEdit20A"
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
}

void TRichEdit::SetRunStyle(int Start, int Length, bool Bold, TColor Colour) {
  CHARRANGE range{Start, Start + Length};
  SendMessageA(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMAT2A format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BOLD | CFM_COLOR;
  format.dwEffects = Bold ? CFE_BOLD : 0;
  format.crTextColor = ColorToRGB(Colour);
  SendMessageA(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  CHARRANGE none{0, 0};
  SendMessageA(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
}

void TRichEdit::SetVerticalScrollBar(bool Show) {
  FVerticalScrollBar = Show;
  SendMessageA(Handle(), EM_SHOWSCROLLBAR, SB_VERT, Show);
}

int TRichEdit::FirstVisibleLine() const {
  return static_cast<int>(SendMessageA(Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
}
