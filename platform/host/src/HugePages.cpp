/*
 * Rounds a block inward to huge-page boundaries and passes on only that range.
 */
#include "HugePages.h"

#include <cstdint>

#include "MemoryAdvice.h"

namespace host_pages {

void preferHuge(void* block, size_t bytes) noexcept {
    const auto first = reinterpret_cast<uintptr_t>(block);
    const uintptr_t begin = (first + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (first + bytes) & ~(kHugePageBytes - 1);
    // 1 MiB at 2.5 MiB gives begin 4 MiB, end 2 MiB; the unsigned difference would wrap.
    if (begin < end) memory_advice::preferHugePages(reinterpret_cast<void*>(begin), end - begin);
}

}  // namespace host_pages
