#pragma once

// The system's own declarations; the message crackers' GET_X_LPARAM and
// GET_Y_LPARAM are in windowsx.h.
#include <windows.h>
// windows.h first: windowsx.h builds on its types.
#include <windowsx.h>
