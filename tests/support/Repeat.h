#pragma once

#include <string>

// text count times over. A character outside the Basic Multilingual Plane is
// one wchar_t where wchar_t is 32 bits and a surrogate pair where it is 16, so
// it is repeated as a string, not as one character.
inline std::wstring repeat(const wchar_t* text, int count) {
    std::wstring out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}
