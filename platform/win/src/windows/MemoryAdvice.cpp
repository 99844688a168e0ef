#include "MemoryAdvice.h"

namespace memory_advice {

// Heap memory on Windows has no call that drops its pages at once, and a
// drawing file's bytes there are a mapped view, which the system pages out
// as it needs.
void discardPages(void*, size_t) noexcept {}

// Committed heap memory there has no call that makes its pages at once.
void preparePages(void*, size_t) noexcept {}

}  // namespace memory_advice
