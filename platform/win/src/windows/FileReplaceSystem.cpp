#include "../FileReplaceSystem.h"

namespace file_replace::system {

// ReplaceFileW gives the new file the target's attributes and security.
HANDLE templateFor(HANDLE) {
    return nullptr;
}

// ReplaceFileW where a file was, which keeps its attributes, security and
// other streams; MoveFileExW where none was. Without a backup name, a
// ReplaceFileW that fails after moving the target away leaves the new file
// under its own name: it then takes the free name, so the content is not lost.
bool putInPlace(LPCWSTR temporary, LPCWSTR target, bool existed) {
    if (!existed) return MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (ReplaceFileW(target, temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT) return false;
    if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(error);
        return false;
    }
    return MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING) != FALSE;
}

}  // namespace file_replace::system
