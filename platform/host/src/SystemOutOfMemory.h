#pragma once

#include <new>

#include "WinError.h"

namespace host_detail {

// A system call that failed for want of memory goes on as the host's own
// allocations do, so that the caller reports running out of memory, not the
// call's own failure.
inline void throwIfOutOfMemory() {
    if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
}

}  // namespace host_detail
