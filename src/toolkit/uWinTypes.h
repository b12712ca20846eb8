#pragma once
// The few Win32 handle types that toolkit headers name, declared exactly as
// windows.h declares them, so that headers need not include windows.h.
#include <cstdint>

struct HWND__;
typedef HWND__* HWND;
struct HMENU__;
typedef HMENU__* HMENU;
struct HICON__;
typedef HICON__* HICON;
struct HDC__;
typedef HDC__* HDC;
struct HFONT__;
typedef HFONT__* HFONT;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;

// Message parameters, sized as the platform's WPARAM, LPARAM and LRESULT.
using TWParam = uintptr_t;
using TLParam = intptr_t;
using TLResult = intptr_t;
