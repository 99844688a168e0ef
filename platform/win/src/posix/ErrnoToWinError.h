#pragma once

#include "WinTypes.h"

// The Windows error code for a system error number (errno value): the one
// table from the system's errors to the ones Windows reports.
DWORD errnoToWinError(int errnoValue);
