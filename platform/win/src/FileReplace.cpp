// The rules of replacing a file, written once against the system's file
// functions; the two steps in which the systems differ are the system's own
// (FileReplaceSystem.h).

#include "FileReplace.h"

#include <new>
#include <string>
#include <utility>

#include "FaultSites.h"
#include "FileApi.h"
#include "FileReplaceSystem.h"
#include "UniqueResource.h"
#include "WinError.h"

namespace file_replace {
namespace {

// Names tried for the new file before giving up (each is taken by someone).
constexpr int kTempNameAttempts = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most handed to one WriteFile, whose count is 32 bits.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

struct FileHandleTraits {
    using type = HANDLE;
    static type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool isValid(const type& handle) noexcept {
        return handle != INVALID_HANDLE_VALUE && handle != nullptr;
    }
    static void close(type& handle) noexcept { CloseHandle(handle); }
};
using FileHandle = UniqueResource<FileHandleTraits>;

// True when a fault is armed for this call at site; the last error is then
// the armed one.
bool injected(const char* site) {
    int error = 0;
    if (!FaultSites::shouldFail(site, &error)) return false;
    SetLastError(static_cast<DWORD>(error));
    return true;
}

bool refuse(DWORD error) {
    SetLastError(error);
    return false;
}

// True when the last call failed for want of memory: a refusal then, never a
// reason to write another way.
bool outOfMemory() {
    const DWORD error = GetLastError();
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY;
}

// A system call's text result: call(buffer, length) returns the length
// written, or the length needed with the terminator when it does not fit, or
// 0 on failure. Empty on failure.
template <class Call>
std::wstring textOf(Call call) {
    std::wstring text;
    DWORD needed = call(nullptr, 0);
    for (int tries = 0; needed > 0 && tries < 3; ++tries) {
        text.resize(needed);
        DWORD got = call(&text[0], needed);
        if (got < needed) {
            text.resize(got);
            return text;
        }
        needed = got;
    }
    return std::wstring();
}

// The path without the prefix Windows puts before a final path ("\\?\"),
// when it stands before a drive letter.
std::wstring withoutLongPathPrefix(std::wstring path) {
    if (path.size() > 6 && path.compare(0, 4, L"\\\\?\\") == 0 && path[5] == L':') {
        path.erase(0, 4);
    }
    return path;
}

// What the name given stands for. A file is written where it is: through a
// symbolic link to the file it points to; in place when it has other names
// (hard links) that must keep seeing it.
struct Target {
    std::wstring path;    // the file to write: the link's file for a link
    FileHandle identity;  // open for queries while the file exists
    bool exists = false;
    bool inPlace = false;  // written into, not replaced
};

// Opens the file at path only to query it, which never waits, even on a FIFO.
HANDLE openForQueries(const wchar_t* path) {
    return CreateFileW(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// True when the file at path may be opened for writing, and no handle, of
// this process or another, has it open: Windows replaces no file that is
// open, so such a file is refused (ERROR_SHARING_VIOLATION) before anything
// is written, as the save that opens its file alone is refused.
bool acceptsWriting(const std::wstring& path) {
    FileHandle probe(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.isValid();
}

// Fills target for the name given; false (last error set) when it is not a
// file that may be written, with nothing touched.
bool describe(const wchar_t* given, Target& target) {
    // The full name, so that the folder of the new file, and the system's
    // replace (Wine's ReplaceFileW refuses relative names), do not depend on
    // the current folder.
    target.path = textOf([given](LPWSTR buffer, DWORD length) {
        return GetFullPathNameW(given, length, buffer, nullptr);
    });
    if (target.path.empty()) {
        if (outOfMemory()) return false;
        target.path = given;
    }
    DWORD attributes = GetFileAttributesW(given);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file in a folder that exists is made.
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return refuse(ERROR_ACCESS_DENIED);
    }
    target.identity.reset(openForQueries(given));
    if (!target.identity) {
        if (outOfMemory()) return false;
        target.inPlace = true;  // a link to nothing: opening it makes its file
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(target.identity.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(target.identity.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return refuse(ERROR_ACCESS_DENIED);
    }
    target.exists = true;
    target.inPlace = information.nNumberOfLinks > 1;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        HANDLE identity = target.identity.get();
        std::wstring final = withoutLongPathPrefix(textOf([identity](LPWSTR buffer, DWORD length) {
            return GetFinalPathNameByHandleW(identity, buffer, length, FILE_NAME_NORMALIZED);
        }));
        if (final.empty()) {
            if (outOfMemory()) return false;
            target.inPlace = true;  // where it points is unknown: writing through the link is safe
        } else {
            target.path = std::move(final);
        }
    }
    return acceptsWriting(target.path);
}

// Writes all count bytes to file; false (last error set) when it cannot.
bool writeAll(HANDLE file, const void* bytes, std::size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const DWORD piece = static_cast<DWORD>(count < kWriteChunk ? count : kWriteChunk);
        DWORD written = 0;
        if (injected("file.replace.write")) return false;
        if (!WriteFile(file, next, piece, &written, nullptr)) return false;
        // A file on a disk takes all or fails; anything less means no room.
        if (written != piece) return refuse(ERROR_DISK_FULL);
        next += piece;
        count -= piece;
    }
    return true;
}

// Hands content to file; false (last error set) when a piece or content
// itself failed.
bool writeContent(HANDLE file, const Content& content) {
    DWORD refusedPiece = ERROR_SUCCESS;
    const Sink sink = [file, &refusedPiece](const void* bytes, std::size_t count) {
        if (writeAll(file, bytes, count)) return true;
        refusedPiece = GetLastError();
        return false;
    };
    if (content(sink)) return true;
    // The sink's error, unless content failed on its own.
    if (refusedPiece != ERROR_SUCCESS) SetLastError(refusedPiece);
    return false;
}

// Closes file; false (last error set) when the close reports a failure. The
// handle is released whatever it reports.
bool closeFile(FileHandle& file) {
    HANDLE closing = file.release();
    const bool fault = injected("file.replace.close");
    const DWORD armed = GetLastError();
    const bool closed = CloseHandle(closing) != FALSE;
    if (fault) return refuse(armed);
    return closed;
}

// A new empty file beside the target, open for writing and removed again
// unless kept: whatever goes wrong after it is made, it is not left behind.
// Its name is made before the file, so that removing it allocates nothing.
class Temporary {
  public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        file_.reset();
        if (made_) DeleteFileW(name_.c_str());
    }

    // Makes a file named after target that did not exist before, made from
    // the system's template of identity. False when none can be made there.
    bool create(const std::wstring& target, HANDLE identity) {
        HANDLE from = system::templateFor(identity);
        for (int attempt = 1; attempt <= kTempNameAttempts; ++attempt) {
            name_ = target + L".~" + std::to_wstring(attempt) + L".tmp";
            if (injected("file.replace.temp")) return false;
            file_.reset(CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, from));
            if (file_) {
                made_ = true;
                return true;
            }
            if (GetLastError() != ERROR_FILE_EXISTS) return false;
        }
        return false;
    }

    FileHandle& file() { return file_; }
    const std::wstring& name() const { return name_; }
    // The file has taken the target's place: it is no longer ours to remove.
    void keep() { made_ = false; }

  private:
    std::wstring name_;
    FileHandle file_;
    bool made_ = false;
};

// Writes content into the new file, then puts it in the target's place.
Result replaceBy(Temporary& temp, const Target& target, const Content& content) {
    if (!writeContent(temp.file().get(), content) || !closeFile(temp.file())) {
        return Result::failed;
    }
    if (injected("file.replace.rename") ||
        !system::putInPlace(temp.name().c_str(), target.path.c_str(), target.exists)) {
        return Result::failed;
    }
    temp.keep();
    return Result::replaced;
}

// Writes content over the file at path from its start, then cuts the file
// where the content ends; a missing file is made. Nothing is touched before
// the first piece is written.
Result writeInPlace(const std::wstring& path, const Content& content) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Result::refused;
    if (!writeContent(file.get(), content) || !SetEndOfFile(file.get()) || !closeFile(file)) {
        return Result::failed;
    }
    return Result::replaced;
}

// The names and handles the replace needs, all made before the file is
// touched; false (last error set) when the target is refused.
bool prepare(const wchar_t* fileName, Target& target, std::wstring* written) {
    if (fileName == nullptr) return refuse(ERROR_INVALID_PARAMETER);
    try {
        if (!describe(fileName, target)) return false;
        if (written == nullptr) return true;
        *written = target.path;
        return true;
    } catch (const std::bad_alloc&) {
        return refuse(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace

Result replaceFile(const wchar_t* fileName, const Content& content, std::wstring* written) {
    Target target;
    if (!prepare(fileName, target, written)) return Result::refused;
    if (!target.inPlace) {
        Temporary temp;
        bool made = false;
        try {
            made = temp.create(target.path, target.identity.get());
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return Result::refused;
        }
        if (!made && outOfMemory()) return Result::refused;
        // Windows does not replace a file that is open, even for queries.
        target.identity.reset();
        if (made) return replaceBy(temp, target, content);
    }
    target.identity.reset();
    return writeInPlace(target.path, content);
}

}  // namespace file_replace
