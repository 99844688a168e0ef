#pragma once

// What the host's allocator holds, for tests to check for leaks with.
namespace HostHeap {

// Nodes made by acutNewRb and not yet released by acutRelRb.
long liveNodes();
// Blocks of the pool (nodes, strings, xdata and byte blocks of up to
// HostHeap::kLargestPooled bytes) not yet released, whoever allocated them:
// leaks of these are out of LeakSanitizer's sight.
long livePooledBlocks();

}  // namespace HostHeap
