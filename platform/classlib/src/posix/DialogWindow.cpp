#include "../DialogWindow.h"

#include "DialogApi.h"
#include "WindowApi.h"

// The stand-in's dialog class is a window class like any other.
HWND createDialogWindow(const RECT& rect, HWND parent, DWORD style) {
    return CreateWindowExW(0, WC_DIALOGW, L"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
}
