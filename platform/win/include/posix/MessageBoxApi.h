#pragma once

#include "WinTypes.h"

// Message boxes.

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ICONERROR = 0x10;
constexpr INT IDOK = 1;
constexpr INT IDCANCEL = 2;

// Shows a modal box and returns the button that closed it. Here the box goes
// to the installed MessageBoxHook handler; without one, caption and text are
// written to standard error and the result is IDOK, so nothing ever waits for
// a user.
INT MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
