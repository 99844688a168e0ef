#include "CFile.h"

#include <cstdint>

#include "FaultSites.h"
#include "FileApi.h"
#include "WinError.h"

namespace {

constexpr unsigned kAccessMask = 0x0003;
constexpr unsigned kShareMask = 0x0070;

DWORD desiredAccess(unsigned openFlags) {
    switch (openFlags & kAccessMask) {
        case CFile::modeRead:
            return GENERIC_READ;
        case CFile::modeWrite:
            return GENERIC_WRITE;
        default:
            return GENERIC_READ | GENERIC_WRITE;
    }
}

// The flags say what others are denied, while Windows wants what they are allowed, so denying
// writes leaves FILE_SHARE_READ.
DWORD shareMode(unsigned openFlags) {
    switch (openFlags & kShareMask) {
        case CFile::shareDenyWrite:
            return FILE_SHARE_READ;
        case CFile::shareDenyRead:
            return FILE_SHARE_WRITE;
        case CFile::shareDenyNone:
            return FILE_SHARE_READ | FILE_SHARE_WRITE;
        default:  // shareCompat, shareExclusive
            return 0;
    }
}

// Without modeCreate the file must exist, and modeNoTruncate has no effect. With both, an existing
// file keeps its contents; with modeCreate alone it is emptied.
DWORD creationDisposition(unsigned openFlags) {
    if (!(openFlags & CFile::modeCreate)) return OPEN_EXISTING;
    return (openFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

// True when a fault is armed for this call at site; the last error is then
// the armed error, a Windows error code.
bool injectedFault(const char* site) {
    int injected = 0;
    if (!FaultSites::shouldFail(site, &injected)) return false;
    SetLastError(static_cast<DWORD>(injected));
    return true;
}

// A handle for fileName, or null with the last error set.
HANDLE openHandle(const wchar_t* fileName, unsigned openFlags) {
    // Both access bits set name no mode; without this check desiredAccess would treat them as read
    // and write.
    if ((openFlags & kAccessMask) == kAccessMask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (injectedFault("file.open")) return nullptr;
    HANDLE handle = CreateFileW(fileName, desiredAccess(openFlags), shareMode(openFlags), nullptr,
                                creationDisposition(openFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

long lastError() {
    return static_cast<long>(GetLastError());
}

[[noreturn]] void throwFileError(long osError, const wchar_t* fileName) {
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, fileName);
}

}  // namespace

CFile::~CFile() {
    Abort();
}

bool CFile::Open(const wchar_t* fileName, unsigned openFlags, CFileException* error) {
    // Any file already open is closed first, so a failed Open leaves the object closed.
    Abort();
    HANDLE handle = openHandle(fileName, openFlags);
    if (handle == nullptr) {
        // Read at once, before another call can change the thread's last error.
        long osError = lastError();
        if (error != nullptr) {
            *error = CFileException(CFileException::OsErrorToException(osError), osError, fileName);
        }
        return false;
    }
    handle_ = handle;
    path_ = fileName;
    return true;
}

void CFile::Write(const void* buffer, unsigned count) {
    if (!IsOpen()) throwError(ERROR_INVALID_HANDLE);
    if (injectedFault("file.write")) throwError(lastError());
    DWORD written = 0;
    if (!WriteFile(handle_, buffer, count, &written, nullptr)) throwError(lastError());
    // A file on a disk takes all or fails; anything less means no room.
    if (written != count) AfxThrowFileException(CFileException::diskFull, -1, path_);
}

void CFile::SetLength(unsigned long long newLength) {
    if (!IsOpen()) throwError(ERROR_INVALID_HANDLE);
    // A larger value would turn negative in the signed QuadPart.
    if (newLength > static_cast<unsigned long long>(INT64_MAX)) throwError(ERROR_FILE_TOO_LARGE);
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(newLength);
    // The end is set at the file pointer, which therefore stays at the new length, where the next
    // Write begins.
    if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) {
        throwError(lastError());
    }
}

void CFile::Close() {
    if (!IsOpen()) return;
    HANDLE handle = handle_;
    CString path = path_;
    // The members are cleared before anything can throw, so the object is closed even when Close
    // fails; the local path still names the file in the exception.
    handle_ = nullptr;
    path_.Empty();
    bool fault = injectedFault("file.close");
    // Saved now because CloseHandle may replace the last error.
    long injected = lastError();
    // The handle is released whatever the close reports.
    bool closed = CloseHandle(handle);
    if (fault) throwFileError(injected, path);
    if (!closed) throwFileError(lastError(), path);
}

// Ignores a failing close and does not throw, which lets the destructor use it.
void CFile::Abort() {
    if (!IsOpen()) return;
    CloseHandle(handle_);
    handle_ = nullptr;
    path_.Empty();
}

void CFile::Rename(const wchar_t* oldName, const wchar_t* newName) {
    if (injectedFault("file.rename") || !MoveFileW(oldName, newName)) {
        throwFileError(lastError(), oldName);
    }
}

void CFile::Remove(const wchar_t* fileName) {
    if (injectedFault("file.remove") || !DeleteFileW(fileName)) {
        throwFileError(lastError(), fileName);
    }
}

void CFile::throwError(long osError) const {
    throwFileError(osError, path_);
}
