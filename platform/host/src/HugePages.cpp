#include "HugePages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace host_pages {

void preferHuge(void* block, size_t bytes) noexcept {
#ifdef __linux__
    const auto first = reinterpret_cast<uintptr_t>(block);
    const uintptr_t begin = (first + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (first + bytes) & ~(kHugePageBytes - 1);
    // Refused advice leaves the pages as they were, which is all it risks.
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace host_pages
