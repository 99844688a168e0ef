/*
 * Keeps one process-wide list of open descriptors and decides from it whether a new open or a
 * delete may go ahead. A successful enter adds an entry that remove later takes out by descriptor.
 * The queries share one walk over the list, each passing its own test, and every public method
 * that touches the list holds the same lock for its whole run.
 */
#include "ShareTable.h"

#include <mutex>
#include <vector>

#include "FileApi.h"

namespace {

struct OpenHandle {
    int descriptor;
    ShareTable::FileId file;
    DWORD access;
    DWORD shareMode;
};

// Never destroyed, so that a file closed during static clean-up finds it.
std::vector<OpenHandle>& handles() {
    static auto* open = new std::vector<OpenHandle>;
    return *open;
}

std::mutex& tableLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Inode numbers are unique only within one device, so both parts must match.
bool same(const ShareTable::FileId& a, const ShareTable::FileId& b) {
    return a.device == b.device && a.inode == b.inode;
}

// True when a handle that took held and allows heldShare may stay open beside
// one that asks access and allows shareMode.
bool compatible(DWORD held, DWORD heldShare, DWORD access, DWORD shareMode) {
    const bool reads = access & GENERIC_READ;
    const bool writes = access & GENERIC_WRITE;
    const bool heldReads = held & GENERIC_READ;
    const bool heldWrites = held & GENERIC_WRITE;
    // Sharing is checked in both directions. If a reader that allows only FILE_SHARE_READ is open,
    // a writer is refused by the second test, even when its own shareMode allows everything.
    return !(reads && !(heldShare & FILE_SHARE_READ)) &&
           !(writes && !(heldShare & FILE_SHARE_WRITE)) &&
           !(heldReads && !(shareMode & FILE_SHARE_READ)) &&
           !(heldWrites && !(shareMode & FILE_SHARE_WRITE));
}

// True when some handle open on file fails allowed; the lock must be held.
template <class Allowed>
bool someHandleOnRefuses(const ShareTable::FileId& file, Allowed allowed) {
    for (const OpenHandle& open : handles()) {
        if (same(open.file, file) && !allowed(open)) return true;
    }
    return false;
}

}  // namespace

bool ShareTable::enter(int descriptor, const FileId& file, DWORD access, DWORD shareMode) {
    if (access == 0) return true;
    std::lock_guard<std::mutex> guard(tableLock());
    // The check and the push_back below run under one lock, so two conflicting opens cannot both
    // pass.
    if (someHandleOnRefuses(file, [access, shareMode](const OpenHandle& open) {
            return compatible(open.access, open.shareMode, access, shareMode);
        })) {
        return false;
    }
    handles().push_back({descriptor, file, access, shareMode});
    return true;
}

void ShareTable::remove(int descriptor) {
    std::lock_guard<std::mutex> guard(tableLock());
    std::vector<OpenHandle>& open = handles();
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->descriptor == descriptor) {
            open.erase(it);
            return;
        }
    }
}

bool ShareTable::allowsDelete(const FileId& file) {
    std::lock_guard<std::mutex> guard(tableLock());
    return !someHandleOnRefuses(
        file, [](const OpenHandle& open) { return (open.shareMode & FILE_SHARE_DELETE) != 0; });
}

bool ShareTable::isOpen(const FileId& file) {
    std::lock_guard<std::mutex> guard(tableLock());
    // The test refuses every handle, so the first one found on the file gives true.
    return someHandleOnRefuses(file, [](const OpenHandle&) { return false; });
}
