#include "MemoryAdvice.h"

#include <sys/mman.h>

namespace memory_advice {

void preferHugePages(void* begin, size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
    // Refused advice leaves the pages as they were, which is all it risks.
    madvise(begin, bytes, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace memory_advice
