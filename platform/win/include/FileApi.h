#pragma once

#include "WinTypes.h"

// Creating and closing files by handle. Failures set the last error.
//
// Here CreateFileW opens files for writing: GENERIC_WRITE, with or without
// GENERIC_READ. It takes the FILE_SHARE_* flags (accepted, not enforced), every
// creation disposition, and no attribute but FILE_ATTRIBUTE_NORMAL; security
// attributes and templates must be null. Anything else fails with
// ERROR_INVALID_PARAMETER. A handle is never inherited by programs the process
// starts.

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

extern const HANDLE INVALID_HANDLE_VALUE;

// A handle to the file, or INVALID_HANDLE_VALUE. CREATE_NEW fails with
// ERROR_FILE_EXISTS when something already has the name.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

BOOL CloseHandle(HANDLE handle);
