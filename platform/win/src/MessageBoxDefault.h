#pragma once

#include "WinTypes.h"

// What a message box does without a handler, on every system: "[caption]
// text" on standard error, in UTF-8, and IDOK (1), so that nothing ever
// waits for a user.
INT showOnStandardError(LPCWSTR text, LPCWSTR caption);
