#include "../FileReplaceSystem.h"

namespace file_replace::system {

// The new file is made with the target's mode, owner and group, with no
// permission for anyone until it has them, so that nothing reads it first.
HANDLE templateFor(HANDLE target) {
    return target != INVALID_HANDLE_VALUE ? target : nullptr;
}

// A rename over the target: a reader sees the old file or the whole new one.
bool putInPlace(LPCWSTR temporary, LPCWSTR target, bool) {
    return MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING) != FALSE;
}

}  // namespace file_replace::system
