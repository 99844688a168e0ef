#pragma once

#include <cstddef>
#include <cstdlib>

// The runtime's heap for blocks the module hands to the host, which frees
// them with free(): the real runtime's malloc.
class CrtHeap {
  public:
    // A block of bytes, or null when out of memory.
    static void* allocate(size_t bytes) { return std::malloc(bytes); }
};
