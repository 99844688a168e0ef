#pragma once

#include <cstddef>

namespace host_pages {

// Asks the system to back the whole huge pages (2 MiB) that lie inside a
// large block with huge pages when they are first touched, so that filling
// the block takes one page fault per huge page instead of one per 4 KiB.
// Call it before the block is written. A hint only: where the system has no
// huge pages, or the block holds no whole one, nothing changes.
void preferHuge(void* block, size_t bytes) noexcept;

// The size of a huge page, and so the least block worth the hint.
constexpr size_t kHugePageBytes = size_t{1} << 21;

}  // namespace host_pages
