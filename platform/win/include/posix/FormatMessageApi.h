#pragma once

#include <cstdarg>

#include "WinTypes.h"

// Message texts of the system's message table.

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// The neutral language with the user's default sublanguage.
constexpr DWORD LANG_USER_DEFAULT_NEUTRAL = 0x0400;

using HLOCAL = void*;

// Copies the system's text for messageId. Only FORMAT_MESSAGE_FROM_SYSTEM is
// served, with FORMAT_MESSAGE_IGNORE_INSERTS and optionally
// FORMAT_MESSAGE_ALLOCATE_BUFFER: buffer then receives a LocalAlloc'd text
// (its address passed as buffer, cast) that the caller frees with LocalFree;
// otherwise buffer has room for size characters. languageId must be 0 or
// 0x0400. Returns the number of characters stored, without the terminator, or
// 0 with the last error set: ERROR_MR_MID_NOT_FOUND when the table has no text
// for the code, ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER,
// ERROR_NOT_ENOUGH_MEMORY.
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
                     LPWSTR buffer, DWORD size, va_list* arguments);

// Frees what FormatMessageW allocated; null is allowed. Returns null.
HLOCAL LocalFree(HLOCAL memory);
