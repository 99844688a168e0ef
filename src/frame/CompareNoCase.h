#pragma once

#include "wcsrt.h"

// Compares ignoring case as the runtime's _wcsicmp does; null sorts before
// every string. The runtime's function is never given null: it hands that to
// its invalid-parameter handler, which by default ends the process.
inline int compareNoCase(const wchar_t* a, const wchar_t* b) {
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
    return _wcsicmp(a, b);
}
