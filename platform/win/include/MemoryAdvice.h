#pragma once

#include <cstddef>

// Hints to the system about how a block of memory will be used.
namespace memory_advice {

// Asks the system to back the range [begin, begin + bytes), which starts and
// ends on huge page boundaries, with huge pages when it is first touched. A
// hint only: a system without huge pages, or that refuses it, leaves the
// pages as they were (on Windows huge pages are only ever chosen when memory
// is reserved, so there it does nothing).
void preferHugePages(void* begin, size_t bytes) noexcept;

}  // namespace memory_advice
