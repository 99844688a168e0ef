#pragma once

#include "WindowTypes.h"

// Makes the window of a modeless dialog without controls over the rectangle
// (in pixels), with the style: a window of the dialog class, its procedure the
// system's dialog procedure, so that IsDialogMessageW and DefDlgProcW serve it.
// Null when it cannot be made.
HWND createDialogWindow(const RECT& rect, HWND parent, DWORD style);
