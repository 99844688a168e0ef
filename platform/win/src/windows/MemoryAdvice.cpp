#include "MemoryAdvice.h"

namespace memory_advice {

// Windows gives large pages only to memory reserved with them, by a process
// that holds the privilege; memory already reserved takes no such advice.
void preferHugePages(void*, size_t) noexcept {}

}  // namespace memory_advice
