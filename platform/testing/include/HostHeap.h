#pragma once

#include <cstddef>

// The host's allocator for nodes, strings and byte blocks. Every allocation is
// a fault site (see FaultSites), so a test can make any of them fail; tests
// check for leaked nodes with liveNodes() and for leaked pooled blocks with
// livePooledBlocks().
class HostHeap {
  public:
    // The largest block the host's pool serves.
    static constexpr size_t kLargestPooled = 1024;

    // A block of at least bytes bytes (one for zero), aligned as malloc's, or
    // null when out of memory or a fault armed at site fires. Blocks of up to
    // kLargestPooled bytes come from the host's pool (see HostHeap.cpp),
    // larger ones from malloc.
    static void* allocate(size_t bytes, const char* site);
    // Frees a block from allocate or from malloc.
    static void release(void* block);
    // Nodes made by acutNewRb and not yet released by acutRelRb.
    static long liveNodes();
    // Blocks of the pool (nodes, strings, xdata and byte blocks of up to
    // kLargestPooled bytes) not yet released, whoever allocated them: leaks
    // of these are out of LeakSanitizer's sight.
    static long livePooledBlocks();
};
