#pragma once

#include <cstddef>

// The runtime's heap for blocks the module hands to the host, which frees
// them with free().
class CrtHeap {
  public:
    // A block of bytes from malloc, or null when out of memory. A fault site
    // (alloc.crt.block).
    static void* allocate(size_t bytes);
};
