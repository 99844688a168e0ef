#pragma once

#include <sys/types.h>

#include "WinTypes.h"

// The files this process holds open, with the access each handle took and
// the sharing it allows, so that an open, a delete or a rename that the
// handles forbid fails as Windows fails it. A handle opened only for queries
// (no access) takes no part, as on Windows. Other processes are not seen.
// Each check walks the open handles (linear in their number).
class ShareTable {
  public:
    // A file, as the system names it whatever its path.
    struct FileId {
        dev_t device;
        ino_t inode;
    };

    // Notes the handle descriptor, just opened on file, when every handle
    // open on it allows access and shareMode allows what each of them took;
    // false, with nothing noted, otherwise. May throw std::bad_alloc.
    static bool enter(int descriptor, const FileId& file, DWORD access, DWORD shareMode);
    // Forgets the handle descriptor; allocates nothing.
    static void remove(int descriptor);
    // True when every handle open on file allows it to be deleted or renamed.
    static bool allowsDelete(const FileId& file);
    // True when some handle with access is open on file.
    static bool isOpen(const FileId& file);
};
