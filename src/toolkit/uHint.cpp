#include "toolkit/uHint.h"

#include <windows.h>
#include <commctrl.h>

namespace {

TOOLINFOA ToolOf(HWND Window, const char* Text) {
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = Window;
  ti.uId = reinterpret_cast<UINT_PTR>(Window);
  ti.lpszText = const_cast<char*>(Text);
  return ti;
}

}  // namespace

THint::THint(HWND Window) : FWindow(Window) {
  FTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Window, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
  if (!FTip) return;
  TOOLINFOA ti = ToolOf(FWindow, "");
  SendMessageA(FTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageA(FTip, TTM_SETMAXTIPWIDTH, 0, 600);
  SendMessageA(FTip, TTM_ACTIVATE, FALSE, 0);
}

THint::~THint() {
  if (FTip) DestroyWindow(FTip);
}

void THint::SetText(const std::string& Text) {
  if (Text == FText || !FTip) return;
  FText = Text;
  TOOLINFOA ti = ToolOf(FWindow, FText.c_str());
  SendMessageA(FTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  if (FText.empty()) SendMessageA(FTip, TTM_POP, 0, 0);
  SendMessageA(FTip, TTM_ACTIVATE, !FText.empty(), 0);
}
