#pragma once

#include "WinTypes.h"

// Files by handle. Failures set the last error.
//
// Here CreateFileW opens files for reading, writing or both. It takes the
// FILE_SHARE_* flags (accepted, not enforced), every creation disposition, and
// no attribute but FILE_ATTRIBUTE_NORMAL; security attributes and templates
// must be null. Anything else fails with ERROR_INVALID_PARAMETER. A folder is
// not opened (ERROR_ACCESS_DENIED), and a handle is never inherited by
// programs the process starts.

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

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

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

extern const HANDLE INVALID_HANDLE_VALUE;

// A handle to the file, or INVALID_HANDLE_VALUE. CREATE_NEW fails with
// ERROR_FILE_EXISTS when something already has the name.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Writes all of buffer at the file's position (overlapped must be null);
// written receives the bytes written.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD written,
               LPOVERLAPPED overlapped);

// Moves the file's position; newPosition (may be null) receives it.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD moveMethod);

// Ends the file at its position: cuts it, or extends it with zero bytes.
BOOL SetEndOfFile(HANDLE file);

BOOL CloseHandle(HANDLE handle);

// Renames a file; with MOVEFILE_REPLACE_EXISTING a file that has the new name
// is replaced, otherwise that fails with ERROR_ALREADY_EXISTS. No other flag
// is known here (ERROR_INVALID_PARAMETER).
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);

// Deletes a file (not a folder: ERROR_ACCESS_DENIED).
BOOL DeleteFileW(LPCWSTR fileName);
