#include "HostFile.h"

#include <algorithm>
#include <new>

#include "FileApi.h"
#include "HugePages.h"
#include "SystemOutOfMemory.h"
#include "UniqueResource.h"
#include "WinError.h"

namespace host_file {
namespace {

constexpr int kTempNameAttempts = 100;

// Creates a file that did not exist, named after fileName; its name goes to
// tempName.
HANDLE createTemporary(const wchar_t* fileName, std::wstring& tempName) {
    for (int attempt = 1; attempt <= kTempNameAttempts; ++attempt) {
        tempName = std::wstring(fileName) + L".~" + std::to_wstring(attempt) + L".tmp";
        HANDLE file = CreateFileW(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        // Only a taken name is worth another name.
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    host_detail::throwIfOutOfMemory();
    return INVALID_HANDLE_VALUE;
}

// Closes file when still open and deletes name, as far as it can.
void removeQuietly(HANDLE file, const std::wstring& name) noexcept {
    try {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        DeleteFileW(name.c_str());
    } catch (const std::bad_alloc&) {
        // Nothing more can be done here; the name tells what it was.
    }
}

bool writeAll(HANDLE file, const char* bytes, size_t size) {
    constexpr size_t kChunk = 1u << 20;
    for (size_t at = 0; at < size; at += kChunk) {
        DWORD count = static_cast<DWORD>(size - at < kChunk ? size - at : kChunk);
        DWORD written = 0;
        if (!WriteFile(file, bytes + at, count, &written, nullptr) || written != count) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool replaceAtomically(const wchar_t* fileName, const std::function<bool(const Sink&)>& produce) {
    std::wstring tempName;
    HANDLE file = createTemporary(fileName, tempName);
    if (file == INVALID_HANDLE_VALUE) return false;
    // From here the temporary file is ours: it goes when anything fails,
    // running out of memory included.
    try {
        bool written = produce(
            [file](const char* bytes, size_t count) { return writeAll(file, bytes, count); });
        HANDLE closing = file;
        file = INVALID_HANDLE_VALUE;
        if (!CloseHandle(closing)) written = false;
        if (written && MoveFileExW(tempName.c_str(), fileName, MOVEFILE_REPLACE_EXISTING)) {
            return true;
        }
        host_detail::throwIfOutOfMemory();
        DeleteFileW(tempName.c_str());
        return false;
    } catch (const std::bad_alloc&) {
        removeQuietly(file, tempName);
        throw;
    }
}

}  // namespace host_file

namespace host_file {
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
