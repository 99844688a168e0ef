#include "MemoryAdvice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace memory_advice {
namespace {

// Gives the whole pages inside [begin, begin + bytes) the advice.
void advise(void* begin, size_t bytes, int advice) noexcept {
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const auto size = static_cast<uintptr_t>(page);
    const auto first = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t from = (first + size - 1) / size * size;
    const uintptr_t to = (first + bytes) / size * size;
    // Refused advice leaves the pages as they were, which is all it risks.
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, advice);
}

}  // namespace

void discardPages(void* begin, size_t bytes) noexcept {
    advise(begin, bytes, MADV_DONTNEED);
}

void preparePages(void* begin, size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
    advise(begin, bytes, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace memory_advice
