/*
 * Opens and closes files for Windows-style callers on top of POSIX open and close. CreateFileW
 * checks the request, turns the name into UTF-8 and maps the disposition to open flags, then wraps
 * the new descriptor as a handle, which CloseHandle unwraps again. Failures leave a Windows error
 * code through SetLastError.
 */
#include "FileApi.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "ErrnoToWinError.h"
#include "Utf8.h"
#include "WinError.h"

const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

namespace {

constexpr DWORD kShareFlags = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle is the descriptor plus one, so that no file has the null handle.
HANDLE toHandle(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1);
}

int toDescriptor(HANDLE handle) {
    // Handle 1 is descriptor 0; null and INVALID_HANDLE_VALUE both give -1, which CloseHandle
    // rejects.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1);
}

// The open flags for a disposition, or -1 for one that is not known.
int dispositionFlags(DWORD disposition) {
    switch (disposition) {
        case CREATE_NEW:
            return O_CREAT | O_EXCL;
        case CREATE_ALWAYS:
            return O_CREAT | O_TRUNC;
        case OPEN_EXISTING:
            // Zero is a valid result here, which is why an unknown disposition needs -1.
            return 0;
        case OPEN_ALWAYS:
            return O_CREAT;
        case TRUNCATE_EXISTING:
            return O_TRUNC;
        default:
            return -1;
    }
}

// Files are opened for writing only here, so a folder never opens.
bool isSupported(DWORD access, DWORD shareMode, DWORD attributes) {
    // Write access is required and read is optional; one unknown access, share or attribute bit
    // refuses the request.
    return (access & GENERIC_WRITE) && !(access & ~(GENERIC_READ | GENERIC_WRITE)) &&
           !(shareMode & ~kShareFlags) && (attributes == 0 || attributes == FILE_ATTRIBUTE_NORMAL);
}

HANDLE fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    int disposition = dispositionFlags(creationDisposition);
    if (disposition < 0 || securityAttributes != nullptr || templateFile != nullptr ||
        !isSupported(desiredAccess, shareMode, flagsAndAttributes)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::string name;
    if (!utf8::encode(fileName, name)) return fail(ERROR_INVALID_NAME);
    int access = (desiredAccess & GENERIC_READ) ? O_RDWR : O_WRONLY;
    // The mode 0666 matters only when open creates the file, and the process's umask still reduces
    // it.
    int fd = ::open(name.c_str(), access | disposition | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errnoToWinError(errno));
    SetLastError(ERROR_SUCCESS);
    return toHandle(fd);
}

BOOL CloseHandle(HANDLE handle) {
    int fd = toDescriptor(handle);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // On Linux the descriptor is already released after EINTR, and a retry could close one that
    // another thread has just opened, so this counts as closed.
    if (::close(fd) != 0 && errno != EINTR) {
        SetLastError(errnoToWinError(errno));
        return FALSE;
    }
    return TRUE;
}
