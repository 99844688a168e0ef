#pragma once

#include "WinTypes.h"

// Conversions between wide text and the narrow code pages the system's
// converters know: the Windows ones by number (936 GBK, 932 Shift JIS, 1250 to
// 1258, the DOS pages, ...), 20127 US-ASCII, 10000 Mac Roman, 28591 on the ISO
// 8859 parts, 65001 UTF-8. Code page 0 (CP_ACP) and 3 (CP_THREAD_ACP) stand for
// the thread's narrow code page. A code page the system lacks fails the call
// with ERROR_INVALID_PARAMETER.

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_WESTERN = 1252;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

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
// happened. Under WC_NO_BEST_FIT_CHARS (not for UTF-8) so does a character
// the code page holds only as a look-alike, one whose bytes read back as
// another character. Returns the number of bytes, or 0 with the last error
// set.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR out,
                        int byteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar);
