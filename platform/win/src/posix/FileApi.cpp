#include "FileApi.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ErrnoToWinError.h"
#include "FileMapping.h"
#include "OrOutOfMemory.h"
#include "ShareTable.h"
#include "SystemPath.h"
#include "Utf8.h"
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

// No access asked: a handle that only tells what the file is.
constexpr int kQueryOnly = O_PATH;

int accessOrQuery(DWORD access) {
    return access == 0 ? kQueryOnly : accessFlags(access);
}

bool isSupported(DWORD access, DWORD shareMode, DWORD attributes) {
    return !(access & ~kAccessFlags) && !(shareMode & ~kShareFlags) &&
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

// Gives the file fd the mode of template, and its owner and group where the
// process may set them (each alone when not both).
void takeIdentity(int fd, const struct stat& of) {
    ::fchmod(fd, of.st_mode & 07777);
    if (::fchown(fd, of.st_uid, of.st_gid) == 0) return;
    ::fchown(fd, static_cast<uid_t>(-1), of.st_gid);
    ::fchown(fd, of.st_uid, static_cast<gid_t>(-1));
}

ShareTable::FileId idOf(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

// Whether fd's reads and writes wait again, as they do without O_NONBLOCK.
bool waitsAgain(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Opens name; a folder is closed again and refused, as Windows refuses to open
// one as a file, and so is a file that the handles open on it keep from this
// access or that keep this sharing (ERROR_SHARING_VIOLATION), before it is
// emptied. A file made from a template starts with no permission for anyone,
// so that nothing can read it before it has the template's identity. The
// open itself never waits for a FIFO's other end; reads and writes then wait
// as usual.
int openFile(const std::string& name, int flags, DWORD access, DWORD shareMode,
             const struct stat* identity) {
    mode_t mode = identity != nullptr ? 0 : 0666;
    int fd = ::open(name.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    const bool folder = known && S_ISDIR(status.st_mode);
    if (folder || ((flags & kQueryOnly) != kQueryOnly && !waitsAgain(fd))) {
        const int error = folder ? EISDIR : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    bool entered = false;
    try {
        entered = !known || ShareTable::enter(fd, idOf(status), access, shareMode);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (!entered) {
        ::close(fd);
        errno = ETXTBSY;  // the error table's ERROR_SHARING_VIOLATION
        return -1;
    }
    if (identity != nullptr && (flags & O_CREAT)) takeIdentity(fd, *identity);
    if ((flags & O_TRUNC) && access != 0 && ::ftruncate(fd, 0) != 0) {
        int error = errno;
        ShareTable::remove(fd);
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The file at name itself (a symbolic link not followed); false when there
// is none.
bool fileAt(const char* name, ShareTable::FileId& file) {
    struct stat status {};
    if (::lstat(name, &status) != 0) return false;
    file = idOf(status);
    return true;
}

// What is at the end of an open handle, or false (last error set).
bool statusOf(HANDLE handle, struct stat& status) {
    int fd = toDescriptor(handle);
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : errnoToWinError(errno));
        return false;
    }
    return true;
}

// False when a handle open on the file at name keeps it from being deleted.
bool deletable(const char* name) {
    ShareTable::FileId file{};
    return !fileAt(name, file) || ShareTable::allowsDelete(file);
}

// Copies text into a caller's buffer of length characters: its length, or the
// length it needs with the terminator when it does not fit.
DWORD copyOut(const std::wstring& text, LPWSTR buffer, DWORD length) {
    auto size = static_cast<DWORD>(text.size());
    if (buffer == nullptr || length <= size) return size + 1;
    text.copy(buffer, text.size());
    buffer[size] = L'\0';
    return size;
}

// The wide form of a system path, or false with ERROR_INVALID_NAME.
bool widePath(const std::string& path, std::wstring& out) {
    if (utf8::decode(path, out)) return true;
    SetLastError(ERROR_INVALID_NAME);
    return false;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    return orOutOfMemory<HANDLE>(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
        int disposition = dispositionFlags(creationDisposition);
        struct stat identity {};
        bool templated = templateFile != nullptr;
        if (disposition < 0 || securityAttributes != nullptr ||
            !isSupported(desiredAccess, shareMode, flagsAndAttributes) ||
            (desiredAccess == 0 && (disposition & O_CREAT)) ||
            (templated && !statusOf(templateFile, identity))) {
            fail(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        std::string name;
        if (!systemPath(fileName, name)) return INVALID_HANDLE_VALUE;
        int fd = openFile(name, accessOrQuery(desiredAccess) | disposition, desiredAccess,
                          shareMode, templated ? &identity : nullptr);
        if (fd < 0) {
            failOn(name);
            return INVALID_HANDLE_VALUE;
        }
        SetLastError(ERROR_SUCCESS);
        return toHandle(fd);
    });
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

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD read,
              LPOVERLAPPED overlapped) {
    if (read != nullptr) *read = 0;
    if (overlapped != nullptr) return fail(ERROR_INVALID_PARAMETER);
    int fd = openDescriptor(file);
    if (fd < 0) return FALSE;
    ssize_t count = 0;
    do {
        count = ::read(fd, buffer, bytesToRead);
    } while (count < 0 && errno == EINTR);
    if (count < 0) return failWithErrno();
    if (read != nullptr) *read = static_cast<DWORD>(count);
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
    ShareTable::remove(fd);
    // The descriptor is released whatever close reports; EINTR is not a loss.
    if (::close(fd) != 0 && errno != EINTR) return failWithErrno();
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName) {
    return MoveFileExW(existingName, newName, 0);
}

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
    return orOutOfMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (flags & ~MOVEFILE_REPLACE_EXISTING) return fail(ERROR_INVALID_PARAMETER);
        std::string from;
        std::string to;
        if (!systemPath(existingName, from) || !systemPath(newName, to)) return FALSE;
        // As on Windows, a file held open is neither moved unless every handle
        // allows its deletion, nor replaced.
        ShareTable::FileId file{};
        if (fileAt(from.c_str(), file) && !ShareTable::allowsDelete(file)) {
            return fail(ERROR_SHARING_VIOLATION);
        }
        if ((flags & MOVEFILE_REPLACE_EXISTING) && fileAt(to.c_str(), file) &&
            ShareTable::isOpen(file)) {
            return fail(ERROR_ACCESS_DENIED);
        }
        // Without replacing, the system refuses a taken name itself, so that a file
        // appearing under it meanwhile is never replaced.
        unsigned renameFlags = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), renameFlags) != 0) {
            return errno == EEXIST ? fail(ERROR_ALREADY_EXISTS) : failOn(from);
        }
        return TRUE;
    });
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    return orOutOfMemory<DWORD>(INVALID_FILE_ATTRIBUTES, [&]() -> DWORD {
        std::string name;
        if (!systemPath(fileName, name)) return INVALID_FILE_ATTRIBUTES;
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0) {
            failOn(name);
            return INVALID_FILE_ATTRIBUTES;
        }
        if (S_ISLNK(status.st_mode)) return FILE_ATTRIBUTE_REPARSE_POINT;
        if (S_ISDIR(status.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
        return S_ISREG(status.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
    });
}

DWORD GetFileType(HANDLE file) {
    struct stat status {};
    if (!statusOf(file, status)) return FILE_TYPE_UNKNOWN;
    SetLastError(ERROR_SUCCESS);
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) return FILE_TYPE_DISK;
    return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? FILE_TYPE_CHAR : FILE_TYPE_PIPE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
    if (size == nullptr) return fail(ERROR_INVALID_PARAMETER);
    struct stat status {};
    if (!statusOf(file, status)) return FALSE;
    size->QuadPart = status.st_size;
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    if (information == nullptr) return fail(ERROR_INVALID_PARAMETER);
    struct stat status {};
    if (!statusOf(file, status)) return FALSE;
    *information = BY_HANDLE_FILE_INFORMATION{};
    information->dwFileAttributes =
        S_ISDIR(status.st_mode)
            ? FILE_ATTRIBUTE_DIRECTORY
            : (S_ISREG(status.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE);
    auto size = static_cast<std::uint64_t>(status.st_size);
    information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    information->nFileSizeLow = static_cast<DWORD>(size);
    information->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
    return TRUE;
}

DWORD GetFinalPathNameByHandleW(HANDLE file, LPWSTR path, DWORD length, DWORD flags) {
    return orOutOfMemory<DWORD>(0, [&]() -> DWORD {
        int fd = openDescriptor(file);
        if (fd < 0) return 0;
        if (flags != FILE_NAME_NORMALIZED) return fail(ERROR_INVALID_PARAMETER);
        std::string link = "/proc/self/fd/" + std::to_string(fd);
        std::string target(4096, '\0');
        ssize_t size = ::readlink(link.c_str(), &target[0], target.size());
        if (size < 0 || static_cast<size_t>(size) == target.size()) return failWithErrno();
        target.resize(static_cast<size_t>(size));
        std::wstring wide;
        if (!widePath(target, wide)) return 0;
        return copyOut(wide, path, length);
    });
}

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD length, LPWSTR buffer, LPWSTR* filePart) {
    return orOutOfMemory<DWORD>(0, [&]() -> DWORD {
        std::string name;
        if (!systemPath(fileName, name)) return 0;
        if (name.empty()) return fail(ERROR_INVALID_NAME);
        if (name[0] != '/') {
            std::string folder(4096, '\0');
            if (::getcwd(&folder[0], folder.size()) == nullptr) return failWithErrno();
            folder.resize(std::char_traits<char>::length(folder.c_str()));
            name = folder + (folder.back() == '/' ? "" : "/") + name;
        }
        std::wstring wide;
        if (!widePath(name, wide)) return 0;
        DWORD result = copyOut(wide, buffer, length);
        if (filePart != nullptr) {
            *filePart = result < length ? buffer + wide.rfind(L'/') + 1 : nullptr;
        }
        return result;
    });
}

BOOL DeleteFileW(LPCWSTR fileName) {
    // The name is converted on the stack, so that a save can remove its new
    // file once memory has run out; only a name too long for a system call
    // goes the general way, which then reports it.
    char shortName[PATH_MAX];
    if (utf8::encode(fileName, shortName, sizeof shortName)) {
        if (!deletable(shortName)) return fail(ERROR_SHARING_VIOLATION);
        if (::unlink(shortName) == 0) return TRUE;
        return orOutOfMemory<BOOL>(FALSE, [&]() -> BOOL { return failOn(shortName); });
    }
    return orOutOfMemory<BOOL>(FALSE, [&]() -> BOOL {
        std::string name;
        if (!systemPath(fileName, name)) return FALSE;
        if (!deletable(name.c_str())) return fail(ERROR_SHARING_VIOLATION);
        if (::unlink(name.c_str()) != 0) return failOn(name);
        return TRUE;
    });
}

namespace file_mapping {

// No view: another program may shorten a file here while it is mapped, and
// the view would then fault (SIGBUS) where it outruns the file, where Windows
// refuses to shorten a mapped file. The file is read instead.
const char* mapForReading(HANDLE, uint64_t) {
    fail(ERROR_NOT_SUPPORTED);
    return nullptr;
}

// Nothing is ever mapped here.
void unmap(const char*, uint64_t) noexcept {}

}  // namespace file_mapping
