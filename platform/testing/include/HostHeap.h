#pragma once

#include <cstddef>

// The host's allocator for nodes, strings and byte blocks. Every allocation is
// a fault site (see FaultSites), so a test can make any of them fail; tests
// check for leaked nodes with liveNodes().
class HostHeap {
  public:
    // A block from malloc, or null when out of memory or a fault armed at site
    // fires.
    static void* allocate(size_t bytes, const char* site);
    static void release(void* block);
    // Nodes made by acutNewRb and not yet released by acutRelRb.
    static long liveNodes();
};
