#pragma once

#include "WinTypes.h"

// Conversions between wide text and the narrow code pages: GBK (936),
// Western (1252) and UTF-8 (65001). Code page 0 (CP_ACP) and 3
// (CP_THREAD_ACP) stand for the thread's narrow code page.

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_WESTERN = 1252;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

using LPSTR = char*;
using LPCSTR = const char*;
using LPBOOL = BOOL*;

// The thread's narrow code page.
UINT GetACP();

// Converts byteCount bytes of text (-1: up to and including its terminator)
// into wide characters at wide, which has room for wideCount of them; a
// wideCount of 0 asks only for the number needed. A byte sequence the code
// page does not define becomes U+FFFD, or fails the call with
// ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS. Returns the number
// of wide characters, or 0 with the last error set (ERROR_INVALID_PARAMETER,
// ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int byteCount, LPWSTR wide,
                        int wideCount);

// Converts wideCount wide characters (-1: up to and including the
// terminator) into bytes at out, which has room for byteCount of them; a
// byteCount of 0 asks only for the number needed. A character the code page
// cannot hold becomes defaultChar ("?" when null; UTF-8 takes no default and
// writes U+FFFD), and usedDefaultChar, when given, says whether that
// happened. Returns the number of bytes, or 0 with the last error set.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR out,
                        int byteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar);
