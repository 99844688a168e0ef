#pragma once

#include <cstdint>

// The basic Windows types, with the widths they have on Windows where code
// relies on them (DWORD is 32 bits; handles are pointers).
using BOOL = int;
using INT = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WCHAR = wchar_t;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using HANDLE = void*;

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
