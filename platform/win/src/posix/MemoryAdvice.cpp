#include "MemoryAdvice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace memory_advice {

void discardPages(void* begin, size_t bytes) noexcept {
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const auto size = static_cast<uintptr_t>(page);
    const auto first = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t from = (first + size - 1) / size * size;
    const uintptr_t to = (first + bytes) / size * size;
    // Refused advice leaves the pages as they were, which is all it risks.
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace memory_advice
