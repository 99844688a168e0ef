#include "FileApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ErrnoToWinError.h"
#include "SystemPath.h"
#include "WinError.h"

const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

namespace {

constexpr DWORD kShareFlags = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kAccessFlags = GENERIC_READ | GENERIC_WRITE;

// A handle is the descriptor plus one, so that no file has the null handle.
HANDLE toHandle(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1);
}

int toDescriptor(HANDLE handle) {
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
            return 0;
        case OPEN_ALWAYS:
            return O_CREAT;
        case TRUNCATE_EXISTING:
            return O_TRUNC;
        default:
            return -1;
    }
}

int accessFlags(DWORD access) {
    if ((access & kAccessFlags) == kAccessFlags) return O_RDWR;
    return (access & GENERIC_WRITE) ? O_WRONLY : O_RDONLY;
}

bool isSupported(DWORD access, DWORD shareMode, DWORD attributes) {
    return (access & kAccessFlags) && !(access & ~kAccessFlags) && !(shareMode & ~kShareFlags) &&
           (attributes == 0 || attributes == FILE_ATTRIBUTE_NORMAL);
}

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL failWithErrno() {
    return fail(errnoToWinError(errno));
}

// The error for a name that is missing: as on Windows, a missing folder on
// the way is told from a missing file in a folder that exists.
DWORD missingNameError(const std::string& name) {
    std::string::size_type slash = name.rfind('/');
    if (name.empty()) return ERROR_PATH_NOT_FOUND;
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    std::string folder = slash == 0 ? "/" : name.substr(0, slash);
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Sets the last error for a failed call on name from errno.
BOOL failOn(const std::string& name) {
    return errno == ENOENT ? fail(missingNameError(name)) : failWithErrno();
}

// The descriptor of an open file, or -1 with ERROR_INVALID_HANDLE set.
int openDescriptor(HANDLE handle) {
    int fd = toDescriptor(handle);
    if (fd < 0) SetLastError(ERROR_INVALID_HANDLE);
    return fd;
}

// Opens name; a folder is closed again and refused, as Windows refuses to open
// one as a file.
int openFile(const std::string& name, int flags) {
    int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    int disposition = dispositionFlags(creationDisposition);
    if (disposition < 0 || securityAttributes != nullptr || templateFile != nullptr ||
        !isSupported(desiredAccess, shareMode, flagsAndAttributes)) {
        fail(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string name;
    if (!systemPath(fileName, name)) return INVALID_HANDLE_VALUE;
    int fd = openFile(name, accessFlags(desiredAccess) | disposition);
    if (fd < 0) {
        failOn(name);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return toHandle(fd);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD written,
               LPOVERLAPPED overlapped) {
    if (written != nullptr) *written = 0;
    if (overlapped != nullptr) return fail(ERROR_INVALID_PARAMETER);
    int fd = openDescriptor(file);
    if (fd < 0) return FALSE;
    const char* next = static_cast<const char*>(buffer);
    DWORD left = bytesToWrite;
    while (left > 0) {
        ssize_t count = ::write(fd, next, left);
        if (count < 0) {
            if (errno == EINTR) continue;
            return failWithErrno();
        }
        next += count;
        left -= static_cast<DWORD>(count);
        if (written != nullptr) *written += static_cast<DWORD>(count);
    }
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD moveMethod) {
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (moveMethod > FILE_END) return fail(ERROR_INVALID_PARAMETER);
    int fd = openDescriptor(file);
    if (fd < 0) return FALSE;
    off_t position = ::lseek(fd, static_cast<off_t>(distance.QuadPart), kWhence[moveMethod]);
    if (position < 0) return fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK : errnoToWinError(errno));
    if (newPosition != nullptr) newPosition->QuadPart = position;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
    int fd = openDescriptor(file);
    if (fd < 0) return FALSE;
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(fd, position) != 0) return failWithErrno();
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    int fd = openDescriptor(handle);
    if (fd < 0) return FALSE;
    // The descriptor is released whatever close reports; EINTR is not a loss.
    if (::close(fd) != 0 && errno != EINTR) return failWithErrno();
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
    if (flags & ~MOVEFILE_REPLACE_EXISTING) return fail(ERROR_INVALID_PARAMETER);
    std::string from;
    std::string to;
    if (!systemPath(existingName, from) || !systemPath(newName, to)) return FALSE;
    // Without replacing, the system refuses a taken name itself, so that a file
    // appearing under it meanwhile is never replaced.
    unsigned renameFlags = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), renameFlags) != 0) {
        return errno == EEXIST ? fail(ERROR_ALREADY_EXISTS) : failOn(from);
    }
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    std::string name;
    if (!systemPath(fileName, name)) return FALSE;
    if (::unlink(name.c_str()) != 0) return failOn(name);
    return TRUE;
}
