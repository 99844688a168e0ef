#pragma once

// Live-node bookkeeping shared by the result-buffer functions and HostHeap.
namespace host_detail {
extern long liveNodeCount;
}
