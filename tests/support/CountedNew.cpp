// operator new of a test program that walks allocation faults: while counting
// is on, each call is the fault site alloc.new and throws std::bad_alloc when
// a fault armed there fires.
#include <cstdlib>
#include <new>

#include "FaultLoop.h"

namespace {

bool counting = false;

// The record of fired faults allocates too; its calls are not counted.
bool failsNow() {
    return counting && !FaultSites::busy() && FaultSites::shouldFail("alloc.new");
}

void* allocate(std::size_t size) {
    if (failsNow()) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
    void* block = allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void fault_loop::countNew(bool on) {
    counting = on;
}

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}

void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
