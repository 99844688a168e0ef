#pragma once

// The system's own declarations.
#include <windows.h>
// windows.h first: the controls' header builds on its types.
#include <commctrl.h>
