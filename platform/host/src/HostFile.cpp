#include "HostFile.h"

#include <cstdio>
#include <memory>
#include <new>

#include "FileApi.h"
#include "HugePages.h"
#include "SystemOutOfMemory.h"
#include "Utf8.h"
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
