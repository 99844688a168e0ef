#pragma once

#include <cstddef>

// The host's allocator for nodes, strings and byte blocks. Every allocation is
// a fault site (see FaultSites), so a test can make any of them fail. The
// counts tests check for leaks with are in HostHeapCounts.h.
namespace HostHeap {

// The largest block the host's pool serves.
constexpr size_t kLargestPooled = 1024;

// A block of at least bytes bytes (one for zero), aligned as malloc's, or
// null when out of memory or a fault armed at site fires. Blocks of up to
// kLargestPooled bytes come from the host's pool (see HostHeap.cpp), larger
// ones from malloc.
void* allocate(size_t bytes, const char* site);
// Frees a block from allocate or from malloc.
void release(void* block);

}  // namespace HostHeap
