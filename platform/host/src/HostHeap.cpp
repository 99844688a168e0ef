#include "HostHeap.h"

#include <cstdlib>

#include "FaultSites.h"
#include "NodeCount.h"

namespace host_detail {
long liveNodeCount = 0;
}

void* HostHeap::allocate(size_t bytes, const char* site) {
    if (FaultSites::shouldFail(site)) return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void HostHeap::release(void* block) {
    std::free(block);
}

long HostHeap::liveNodes() {
    return host_detail::liveNodeCount;
}
