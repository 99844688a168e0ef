#include "HostFile.h"

#include <algorithm>
#include <new>
#include <utility>

#include "FileApi.h"
#include "FileMapping.h"
#include "MemoryAdvice.h"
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

// Reads up to size bytes into bytes; done is set to how many were read: fewer
// when the file shrank meanwhile.
bool readInto(HANDLE file, char* bytes, size_t size, size_t& done) {
    constexpr size_t kChunk = 1u << 26;
    done = 0;
    while (done < size) {
        const auto count = static_cast<DWORD>(std::min(size - done, kChunk));
        DWORD read = 0;
        if (!ReadFile(file, bytes + done, count, &read, nullptr)) return false;
        if (read == 0) break;
        done += read;
    }
    return true;
}

// Reads the file of size bytes into a copy, as far as it goes. The copy's
// memory is not zero-filled first: the read fills what is used. Its pages
// are asked for at once, not faulted in one by one as the read comes to them.
bool readCopy(HANDLE file, size_t size, FileContent& content) {
    std::unique_ptr<char[]> bytes(new char[size]);
    memory_advice::preparePages(bytes.get(), size);
    size_t done = 0;
    if (!readInto(file, bytes.get(), size, done)) return false;
    content.holdCopy(std::move(bytes), done);
    return true;
}

}  // namespace

ReadOutcome readWhole(const wchar_t* fileName, uint64_t most, FileContent& content) {
    content.clear();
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
    const auto bytes = static_cast<size_t>(size.QuadPart);
    // An empty file has nothing to map; a file of the system's may tell no
    // size and yet be read, as far as none.
    if (bytes == 0) return ReadOutcome::kRead;
    if (const char* view = file_mapping::mapForReading(file.get(), bytes)) {
        content.holdView(view, bytes);
        return ReadOutcome::kRead;
    }
    host_detail::throwIfOutOfMemory();
    // Where the system maps no view that stays whole (a file system that maps
    // nothing, a system that lets another program shorten a mapped file), or
    // the file shrank since its size was taken, it is read instead.
    return readCopy(file.get(), bytes, content) ? ReadOutcome::kRead : ReadOutcome::kFailed;
}

}  // namespace host_file
