/*
 * Allocates with malloc; zero bytes become one, so null means failure.
 */
#include "CrtHeap.h"

#include <cstdlib>

#include "FaultSites.h"

void* CrtHeap::allocate(size_t bytes) {
    if (FaultSites::shouldFail("alloc.crt.block")) return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}
