#pragma once
// Input to a dialog's controls as the user gives it, through the
// application's loop: typing over an edit's text, a button press, a click
// on one arrow of an up/down control, a key at a control.
#include <string_view>

#include "toolkit/uWinTypes.h"

// Selects all of Edit's text and types Text over it; an empty Text deletes it.
void TypeOver(HWND Edit, std::string_view Text);
void PressButton(HWND Button);
void ClickArrow(HWND UpDown, bool Up);
void PressKey(HWND Control, unsigned Vk);
