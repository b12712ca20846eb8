/*
 * Turns a user's actions on dialog controls into window messages handed to PostInput, aimed at a
 * given control rather than at the foreground window.
 */
#include "support/DialogInput_win.h"

#include <windows.h>

#include "support/TestApplication_win.h"

void TypeOver(HWND Edit, std::string_view Text) {
  SendMessageA(Edit, EM_SETSEL, 0, -1);
  // The first character typed replaces the selection; with no characters, a backspace has to
  // delete it.
  if (Text.empty()) PostInput(Edit, WM_CHAR, VK_BACK);
  for (char c : Text) PostInput(Edit, WM_CHAR, static_cast<unsigned char>(c));
}

void PressButton(HWND Button) { PostInput(Button, BM_CLICK, 0, 0); }

void ClickArrow(HWND UpDown, bool Up) {
  RECT r{};
  GetClientRect(UpDown, &r);
  // In a control 40 high the click lands at 10 for up, at 30 for down.
  const LPARAM at = MAKELPARAM(r.right / 2, Up ? r.bottom / 4 : r.bottom * 3 / 4);
  PostInput(UpDown, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostInput(UpDown, WM_LBUTTONUP, 0, at);
}

void PressKey(HWND Control, unsigned Vk) {
  PostInput(Control, WM_KEYDOWN, Vk, 1);
  PostInput(Control, WM_KEYUP, Vk, static_cast<intptr_t>(0xC0000001));
}
