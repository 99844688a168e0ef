#pragma once

// Wide-string functions of the C runtime the module is written for, with that
// runtime's rules on every platform: comparisons follow UTF-16 code units, and
// in the printf family %s and %c take wide arguments (%hs and %hc narrow ones).

#include <cstdarg>
#include <cstddef>

// A copy of str from malloc (freed with free), or null when out of memory or
// str is null. A fault site (alloc.crt.wcsdup).
wchar_t* _wcsdup(const wchar_t* str);

// Compares ignoring case: ASCII letters are compared in lower case, as the
// runtime's default locale does; then UTF-16 code units ordinally.
// Negative, zero or positive. A null string is an invalid parameter: the
// process ends, as it does by default with the runtime.
int _wcsicmp(const wchar_t* a, const wchar_t* b);

// Number of characters that formatting would write, without the terminator;
// -1 on a bad format.
int _vscwprintf(const wchar_t* format, va_list args);

// Formats into buffer (count characters, terminator included). Returns the
// number written without the terminator, or -1 when it does not fit.
int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
