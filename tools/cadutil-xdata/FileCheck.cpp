#include "FileCheck.h"

#include <cerrno>
#include <cstring>

#include "Utf8.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The errno of opening file and reading a byte of it, 0 when both went well.
int readError(const std::wstring& file) {
    char byte = 0;
#if defined(_WIN32)
    const int descriptor = _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) return errno;
    const int error = _read(descriptor, &byte, 1) < 0 ? errno : 0;
    _close(descriptor);
#else
    std::string name;
    if (!utf8::encode(file.c_str(), name)) return EILSEQ;
    // Without waiting: a pipe or device with nothing to give yet is the
    // reader's to judge.
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return errno;
    const bool failed = read(descriptor, &byte, 1) < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
    const int error = failed ? errno : 0;
    close(descriptor);
#endif
    return error;
}

}  // namespace

std::wstring FileCheck::whyUnreadable(const std::wstring& file) {
    const int error = readError(file);
    if (error == 0) return L"";
    if (error == ENOENT) return L"the file does not exist";
    std::wstring reason;
    if (!utf8::decode(std::strerror(error), reason)) reason = L"error " + std::to_wstring(error);
    return L"the file cannot be read: " + reason;
}
