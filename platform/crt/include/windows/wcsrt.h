#pragma once

// The C runtime's own wide-string functions (_wcsdup, _wcsicmp, _vscwprintf,
// _vsnwprintf). _wcsicmp must never be given a null string: the runtime hands
// that to its invalid-parameter handler, which by default ends the process.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
