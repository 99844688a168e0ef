#pragma once

#include <cstddef>

// Tells the system about memory the program is about to fill or is done with.
namespace memory_advice {

// Gives the system back the whole pages inside [begin, begin + bytes), memory
// of the program's own that it reads no more before it frees it (a page given
// back reads as zeros). A hint only: where the system takes no such advice,
// the pages stay as they were.
void discardPages(void* begin, size_t bytes) noexcept;

// Has the system give the whole pages inside [begin, begin + bytes) at once,
// memory the program is about to fill from start to end: cheaper than a
// fault for each page as it is first written. A hint only, as above.
void preparePages(void* begin, size_t bytes) noexcept;

}  // namespace memory_advice
