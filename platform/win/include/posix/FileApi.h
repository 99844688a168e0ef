#pragma once

#include "WinTypes.h"

// Files by handle. Failures set the last error; running out of memory is a
// failure with ERROR_NOT_ENOUGH_MEMORY, never an exception.
//
// Here CreateFileW opens files for reading, writing or both, or, with no
// access asked, only to query what the file is. As on Windows, opening never
// waits, not even for the other end of a FIFO; reading and writing do. It
// takes the FILE_SHARE_* flags, which hold between the handles of this
// process as Windows holds them between all: a handle with access that the
// others' sharing forbids, or whose sharing forbids theirs, is refused with
// ERROR_SHARING_VIOLATION before anything is emptied; a handle for queries
// only takes no part. It takes every creation disposition, and no attribute
// but FILE_ATTRIBUTE_NORMAL; security attributes must be null. A template (a
// handle to an open file) gives a file that CreateFileW makes the template's
// mode, and its owner and group where the process may set them. Anything else
// fails with ERROR_INVALID_PARAMETER. A folder is not opened
// (ERROR_ACCESS_DENIED), symbolic links are followed, and a handle is never
// inherited by programs the process starts.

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

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD FILE_TYPE_UNKNOWN = 0;
constexpr DWORD FILE_TYPE_DISK = 1;
constexpr DWORD FILE_TYPE_CHAR = 2;
constexpr DWORD FILE_TYPE_PIPE = 3;

constexpr DWORD FILE_NAME_NORMALIZED = 0;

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

// Reads up to bytesToRead bytes at the file's position into buffer
// (overlapped must be null); read receives how many, 0 at the file's end.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD read, LPOVERLAPPED overlapped);

// Moves the file's position; newPosition (may be null) receives it.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD moveMethod);

// Ends the file at its position: cuts it, or extends it with zero bytes.
BOOL SetEndOfFile(HANDLE file);

BOOL CloseHandle(HANDLE handle);

// Renames a file; with MOVEFILE_REPLACE_EXISTING a file that has the new name
// is replaced, otherwise that fails with ERROR_ALREADY_EXISTS. No other flag
// is known here (ERROR_INVALID_PARAMETER). A file open through a handle that
// does not share deletion is not moved (ERROR_SHARING_VIOLATION), and one
// open through any handle with access is not replaced (ERROR_ACCESS_DENIED).
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);
// MoveFileExW without flags: a file that has the new name stays.
BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName);

// Deletes a file (not a folder: ERROR_ACCESS_DENIED); not one open through a
// handle that does not share deletion (ERROR_SHARING_VIOLATION).
BOOL DeleteFileW(LPCWSTR fileName);

// What is at the name itself, a symbolic link not followed:
// FILE_ATTRIBUTE_REPARSE_POINT for a link, FILE_ATTRIBUTE_DIRECTORY for a
// folder, FILE_ATTRIBUTE_DEVICE for a device, FIFO or socket,
// FILE_ATTRIBUTE_NORMAL for a file; INVALID_FILE_ATTRIBUTES (last error set)
// when there is nothing.
DWORD GetFileAttributesW(LPCWSTR fileName);

// FILE_TYPE_DISK for a file or folder, FILE_TYPE_CHAR for a device,
// FILE_TYPE_PIPE for a FIFO or socket; FILE_TYPE_UNKNOWN (last error set) for
// a handle that is not open.
DWORD GetFileType(HANDLE file);

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Of the fields, only the attributes, the size and the number of links are
// filled in here; the others are zero.
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;

// The size of the open file in bytes.
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);

// The absolute path of the open file, links resolved, into path (length
// characters, terminator included). Returns its length without the
// terminator, or, when it does not fit, the length it needs with the
// terminator; 0 on failure. Only FILE_NAME_NORMALIZED is known here.
DWORD GetFinalPathNameByHandleW(HANDLE file, LPWSTR path, DWORD length, DWORD flags);

// The absolute form of name, joined to the current folder when relative, into
// buffer (length characters, terminator included); filePart, when not null,
// receives where the last part begins. Returns the length without the
// terminator, or, when it does not fit, the length it needs with it; 0 on
// failure.
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD length, LPWSTR buffer, LPWSTR* filePart);
