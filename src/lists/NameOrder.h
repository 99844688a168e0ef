#pragma once

#include "CompareNoCase.h"
#include "Utf16.h"

// The order the sorted lists keep: ordinal by UTF-16 code units when
// caseSensitive is non-zero, otherwise ignoring case as _wcsicmp does.
inline int compareNames(const wchar_t* a, const wchar_t* b, int caseSensitive) {
    return caseSensitive != 0 ? utf16::compare(a, b, false) : compareNoCase(a, b);
}
