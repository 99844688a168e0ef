#pragma once

#include <new>

#include "WinError.h"

// The system's functions report running out of memory by their result and the
// last error, never by an exception: what the stand-ins allocate is caught at
// this edge. Returns what body returns, or failed with ERROR_NOT_ENOUGH_MEMORY.
template <class Result, class Body>
Result orOutOfMemory(Result failed, Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return failed;
    }
}
