#include "CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "FaultSites.h"
#include "Utf8.h"

namespace {

constexpr unsigned kAccessMask = 0x0003;

// The system's name for a file, or false (errno set) when the name cannot be
// given to the system unchanged.
bool systemName(const wchar_t* name, std::string& out) {
    if (utf8::encode(name, out)) return true;
    errno = EILSEQ;
    return false;
}

int systemOpenFlags(unsigned openFlags) {
    int flags = O_CLOEXEC;
    switch (openFlags & kAccessMask) {
        case CFile::modeRead:
            flags |= O_RDONLY;
            break;
        case CFile::modeWrite:
            flags |= O_WRONLY;
            break;
        default:
            flags |= O_RDWR;
            break;
    }
    if (openFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & CFile::modeNoTruncate)) flags |= O_TRUNC;
    }
    return flags;
}

// Runs one system call, or fails it when a fault is armed at site.
template <typename Call>
auto faultable(const char* site, Call call) -> decltype(call()) {
    int injected = 0;
    if (FaultSites::shouldFail(site, &injected)) {
        errno = injected;
        return -1;
    }
    return call();
}

// A descriptor for a file that is not a folder, or -1 with errno set.
int openDescriptor(const wchar_t* fileName, unsigned openFlags) {
    if ((openFlags & kAccessMask) == kAccessMask) {
        errno = EINVAL;
        return -1;
    }
    std::string name;
    if (!systemName(fileName, name)) return -1;
    int fd = faultable("file.open",
                       [&] { return ::open(name.c_str(), systemOpenFlags(openFlags), 0666); });
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

[[noreturn]] void throwFileError(int osError, const wchar_t* fileName) {
    AfxThrowFileException(CFileException::ErrnoToException(osError), osError, fileName);
}

}  // namespace

CFile::~CFile() {
    Abort();
}

bool CFile::Open(const wchar_t* fileName, unsigned openFlags, CFileException* error) {
    Abort();
    int fd = openDescriptor(fileName, openFlags);
    if (fd < 0) {
        int osError = errno;
        if (error != nullptr) {
            *error = CFileException(CFileException::ErrnoToException(osError), osError, fileName);
        }
        return false;
    }
    fd_ = fd;
    path_ = fileName;
    return true;
}

void CFile::Write(const void* buffer, unsigned count) {
    int injected = 0;
    if (FaultSites::shouldFail("file.write", &injected)) throwError(injected);
    const char* next = static_cast<const char*>(buffer);
    size_t left = count;
    while (left > 0) {
        ssize_t written = ::write(fd_, next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            throwError(errno);
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
}

void CFile::SetLength(unsigned long long newLength) {
    if (newLength > static_cast<unsigned long long>(INT64_MAX)) throwError(EFBIG);
    if (::ftruncate(fd_, static_cast<off_t>(newLength)) != 0) throwError(errno);
}

void CFile::Close() {
    if (!IsOpen()) return;
    int fd = fd_;
    CString path = path_;
    fd_ = -1;
    path_.Empty();
    int injected = 0;
    bool fault = FaultSites::shouldFail("file.close", &injected);
    // The descriptor is released whatever close reports; EINTR is not a loss.
    int result = ::close(fd);
    int osError = fault ? injected : (result == 0 || errno == EINTR ? 0 : errno);
    if (osError != 0) throwFileError(osError, path);
}

void CFile::Abort() {
    if (!IsOpen()) return;
    ::close(fd_);
    fd_ = -1;
    path_.Empty();
}

void CFile::Rename(const wchar_t* oldName, const wchar_t* newName) {
    std::string from;
    std::string to;
    bool named = systemName(oldName, from) && systemName(newName, to);
    if (!named ||
        faultable("file.rename", [&] { return ::rename(from.c_str(), to.c_str()); }) != 0) {
        throwFileError(errno, oldName);
    }
}

void CFile::Remove(const wchar_t* fileName) {
    std::string name;
    bool named = systemName(fileName, name);
    if (!named || faultable("file.remove", [&] { return ::unlink(name.c_str()); }) != 0) {
        throwFileError(errno, fileName);
    }
}

void CFile::throwError(int osError) const {
    throwFileError(osError, path_);
}
