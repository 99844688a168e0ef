#include "HostFile.h"

#include <algorithm>
#include <new>

#include "FileApi.h"
#include "HugePages.h"
#include "SystemOutOfMemory.h"
#include "UniqueResource.h"
#include "WinError.h"

namespace host_file {

bool replaceWhole(const wchar_t* fileName, const file_replace::Content& produce) {
    if (file_replace::replaceFile(fileName, produce) == file_replace::Result::replaced) return true;
    host_detail::throwIfOutOfMemory();
    return false;
}

namespace {

struct FileTraits {
    using type = HANDLE;
    static type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool isValid(const type& file) noexcept { return file != INVALID_HANDLE_VALUE; }
    static void close(type& file) noexcept { CloseHandle(file); }
};
using UniqueFile = UniqueResource<FileTraits>;

bool isFolder(const wchar_t* fileName) {
    const DWORD attributes = GetFileAttributesW(fileName);
    host_detail::throwIfOutOfMemory();
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Reads up to bytes.size() bytes into bytes, which is cut to what was read:
// less when the file shrank meanwhile.
bool readInto(HANDLE file, std::string& bytes) {
    constexpr size_t kChunk = 1u << 26;
    size_t done = 0;
    while (done < bytes.size()) {
        const auto count = static_cast<DWORD>(std::min(bytes.size() - done, kChunk));
        DWORD read = 0;
        if (!ReadFile(file, &bytes[done], count, &read, nullptr)) return false;
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return true;
}

}  // namespace

ReadOutcome readWhole(const wchar_t* fileName, uint64_t most, std::string& bytes) {
    bytes.clear();
    // Opening waits for no FIFO's other end, so that one is refused at once.
    UniqueFile file(CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        host_detail::throwIfOutOfMemory();
        return isFolder(fileName) ? ReadOutcome::kFolder : ReadOutcome::kNotOpened;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return ReadOutcome::kNotAFile;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return ReadOutcome::kFailed;
    if (static_cast<uint64_t>(size.QuadPart) > most) return ReadOutcome::kTooLarge;
    // Read straight into the text at its size, so that it is never copied.
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    host_pages::preferHuge(&bytes[0], bytes.capacity());
    bytes.resize(static_cast<size_t>(size.QuadPart));
    if (readInto(file.get(), bytes)) return ReadOutcome::kRead;
    bytes.clear();
    return ReadOutcome::kFailed;
}

}  // namespace host_file
