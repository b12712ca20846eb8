/*
 * Gives one window a tooltip. The constructor registers the whole window as the tip's tool,
 * switched off; SetText replaces the text and switches the tip on only while there is some. ToolOf
 * builds the same hwnd and uId for both, by which the control finds the tool.
 */
#include "toolkit/uHint.h"

#include <windows.h>

#include <commctrl.h>  // after windows.h

#include "platform/win32/uWideText_win32.h"

namespace {

TOOLINFOW ToolOf(HWND Window, const wchar_t* Text) {
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  // TTF_SUBCLASS lets the tooltip watch the window's mouse messages itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = Window;
  ti.uId = reinterpret_cast<UINT_PTR>(Window);
  ti.lpszText = const_cast<wchar_t*>(Text);
  return ti;
}

}  // namespace

THint::THint(HWND Window) : FWindow(Window) {
  FTip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Window, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!FTip) return;
  TOOLINFOW ti = ToolOf(FWindow, L"");
  SendMessageW(FTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  // Setting a width also allows several lines.
  SendMessageW(FTip, TTM_SETMAXTIPWIDTH, 0, 600);
  SendMessageW(FTip, TTM_ACTIVATE, FALSE, 0);
}

THint::~THint() {
  if (FTip) DestroyWindow(FTip);
}

void THint::SetText(const std::string& Text) {
  // Without a tip window FText stays empty.
  if (Text == FText || !FTip) return;
  FText = Text;
  const std::wstring text = Wide(FText);
  TOOLINFOW ti = ToolOf(FWindow, text.c_str());
  SendMessageW(FTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  if (FText.empty()) SendMessageW(FTip, TTM_POP, 0, 0);
  SendMessageW(FTip, TTM_ACTIVATE, !FText.empty(), 0);
}
