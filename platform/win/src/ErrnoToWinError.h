#pragma once

#include "WinTypes.h"

// The Windows error code for a system error number (errno value).
DWORD errnoToWinError(int errnoValue);
