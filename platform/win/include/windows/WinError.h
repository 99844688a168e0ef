#pragma once

// The system's own declarations.
#include <windows.h>

// The OLE headers declare SCODE, and <windows.h> leaves them out here: the
// automation stand-in declares its own interfaces. The same type as theirs.
using SCODE = LONG;
