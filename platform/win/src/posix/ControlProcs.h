#pragma once

#include "WindowTypes.h"

// The window procedures of the built-in control classes, registered by the
// window manager when the thread first uses it.
LRESULT listViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT headerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The number of columns of the list-view control, for its header.
int listViewColumnCount(HWND list);
