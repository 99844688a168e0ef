#include "HostFile.h"

#include <cstdio>
#include <memory>
#include <new>

#include "HugePages.h"
#include "SystemOutOfMemory.h"
#include "Utf8.h"
#include "WinError.h"

namespace host_file {

bool replaceWhole(const wchar_t* fileName, const file_replace::Content& produce) {
    if (file_replace::replaceFile(fileName, produce) == file_replace::Result::replaced) return true;
    host_detail::throwIfOutOfMemory();
    return false;
}

}  // namespace host_file

namespace host_file {
namespace {

struct CloseFile {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

}  // namespace

bool readWhole(const wchar_t* fileName, std::string& bytes) {
    bytes.clear();
#ifdef _WIN32
    std::FILE* opened = _wfopen(fileName, L"rb");
#else
    std::string name;
    std::FILE* opened = utf8::encode(fileName, name) ? std::fopen(name.c_str(), "rb") : nullptr;
#endif
    if (opened == nullptr) return false;
    // Closed however this ends, running out of memory included.
    std::unique_ptr<std::FILE, CloseFile> file(opened);
    // The size the file has now is read straight into the text, so that it is
    // not copied as it grows; a file that changes meanwhile is still read to
    // its end.
    long size = 0;
    if (std::fseek(opened, 0, SEEK_END) == 0) {
        size = std::ftell(opened);
        std::rewind(opened);
    }
    if (size > 0) {
        bytes.reserve(static_cast<size_t>(size));
        host_pages::preferHuge(&bytes[0], bytes.capacity());
        bytes.resize(static_cast<size_t>(size));
        bytes.resize(std::fread(&bytes[0], 1, bytes.size(), opened));
    }
    char buffer[1 << 16];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, opened)) > 0) bytes.append(buffer, count);
    return std::ferror(opened) == 0;
}

}  // namespace host_file
