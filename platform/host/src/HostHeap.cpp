#include "HostHeap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "FaultSites.h"
#include "HostHeapCounts.h"
#include "MemoryAdvice.h"
#include "NodeCount.h"

#if defined(__SANITIZE_ADDRESS__)
#define CADUTIL_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CADUTIL_POOL_POISONS 1
#endif
#endif

#ifdef CADUTIL_POOL_POISONS
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

// Blocks of up to kLargestPooled bytes (nodes, short strings, a stored node
// with its string, a drawing file's xdata of one application) come from
// slabs that each serve one size, and go back on that size's free list for
// reuse; larger blocks come from malloc. A release finds out from the block's
// address alone whether it lies in a slab, so it takes blocks from malloc too
// (strings from _wcsdup, byte blocks a caller allocated), as the host's free()
// does.
//
// In a build with AddressSanitizer a free block is poisoned, so a use of a
// node after its release, or a second release, is reported at once, as it is
// for malloc's blocks; so is a use of the bytes past the size asked for. There
// a released block also waits in a quarantine before it is handed out again,
// so that a use of it stays reported after later allocations of its size.
//
// Slabs are kept for reuse until the process ends. Not for use from several
// threads at once, like the rest of the host.

namespace host_detail {
long liveNodeCount = 0;
}

namespace {

constexpr size_t kGrain = 16;  // malloc's alignment, and the step between sizes
constexpr size_t kLargestPooled = HostHeap::kLargestPooled;
constexpr size_t kSizes = kLargestPooled / kGrain;
constexpr int kSlabShift = 16;
constexpr size_t kSlabBytes = size_t{1} << kSlabShift;  // 64 KiB, also the slabs' alignment
// Slabs are cut from chunks of 2 MiB, in the system's plain pages: asking for
// huge pages measured slower for a drawing's xdata, in a fresh process as
// right after another one freed memory, as the system zeroes each one whole.
constexpr size_t kChunkBytes = size_t{1} << 21;
static_assert(kChunkBytes % kSlabBytes == 0, "a chunk holds whole slabs");

// Free blocks are marked for AddressSanitizer, so that touching one is
// reported; the block's first word (the free-list link) is the pool's.
void poison(void* block, size_t bytes) {
#ifdef CADUTIL_POOL_POISONS
    ASAN_POISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

void unpoison(void* block, size_t bytes) {
#ifdef CADUTIL_POOL_POISONS
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

// A chunk of slabs lives until the process ends, though only links in its
// free blocks may lead to it; those are poisoned, and the leak checker does
// not follow pointers there, so it is told the chunk is no leak.
void keep(void* chunk) {
#ifdef CADUTIL_POOL_POISONS
    __lsan_ignore_object(chunk);
#else
    (void)chunk;
#endif
}

// A release of a block already free reads a poisoned byte here, which the
// sanitizer reports as a use after free; without it, a load that changes
// nothing.
void touch(void* block) {
#ifdef CADUTIL_POOL_POISONS
    static_cast<volatile char*>(block)[0];
#else
    (void)block;
#endif
}

// The slabs by address, each with the size index it serves: a two-level map
// from the address of a 64 KiB span to the size of the slab there (plus one;
// zero where no slab is), so that a release tells a slab's block from
// malloc's in two loads. Spans above the map's reach hold no slab.
class SlabMap {
  public:
    // The size index of the slab holding block, or -1 when no slab holds it.
    int sizeOf(const void* block) const {
        uintptr_t span = reinterpret_cast<uintptr_t>(block) >> kSlabShift;
        if (span >> (kTopBits + kLowBits) != 0) return -1;
        const uint8_t* low = top_[span >> kLowBits];
        return low != nullptr ? low[span & kLowMask] - 1 : -1;
    }

    // Records a new slab; false when its address is out of reach or the map
    // cannot grow.
    bool add(const void* slab, int size) {
        uintptr_t span = reinterpret_cast<uintptr_t>(slab) >> kSlabShift;
        if (span >> (kTopBits + kLowBits) != 0) return false;
        uint8_t*& low = top_[span >> kLowBits];
        if (low == nullptr) low = static_cast<uint8_t*>(std::calloc(kLowMask + 1, 1));
        if (low == nullptr) return false;
        low[span & kLowMask] = static_cast<uint8_t>(size + 1);
        return true;
    }

  private:
    // 47 bits of user address space: 31 bits of span, split 15 and 16.
    static constexpr int kTopBits = 15;
    static constexpr int kLowBits = 16;
    static constexpr uintptr_t kLowMask = (uintptr_t{1} << kLowBits) - 1;

    uint8_t* top_[size_t{1} << kTopBits] = {};
};

// The part of a size's newest slab, or of the newest chunk, not yet handed
// out.
struct Unused {
    char* next = nullptr;
    char* end = nullptr;
};

#ifdef CADUTIL_POOL_POISONS
// The blocks of one size released last, oldest first from next; a block goes
// on the free list only when a later release pushes it out.
struct Quarantine {
    static constexpr size_t kBlocks = 64;
    void* blocks[kBlocks] = {};
    size_t next = 0;
};
#endif

// Per size, a free list and the rest of its newest slab; the free lists apart,
// so that the common path indexes one array of pointers.
struct Pool {
    SlabMap slabs;
    void* freeLists[kSizes] = {};
    Unused unused[kSizes];
    Unused chunk;  // the slabs of the newest chunk not yet given to a size
    long inUse = 0;
#ifdef CADUTIL_POOL_POISONS
    Quarantine quarantines[kSizes];
#endif
};

// Constant-initialised and with nothing to destroy, so that it serves from the
// first static constructor to the last static clean-up.
Pool& pool() {
    static Pool state;
    return state;
}

size_t blockBytes(size_t size) {
    return (size + 1) * kGrain;
}

// The next slab of the newest chunk, or of a new one; null when no chunk can
// be had. The slab is handed out only once the map has it.
char* freshSlab(Pool& state) {
    Unused& chunk = state.chunk;
    if (chunk.next == chunk.end) {
        void* made = ::operator new (kChunkBytes, std::align_val_t{kSlabBytes}, std::nothrow);
        if (made == nullptr) return nullptr;
        keep(made);
        poison(made, kChunkBytes);
        chunk.next = static_cast<char*>(made);
        chunk.end = chunk.next + kChunkBytes;
    }
    return chunk.next;
}

bool addSlab(Pool& state, size_t size) {
    char* slab = freshSlab(state);
    if (slab == nullptr || !state.slabs.add(slab, static_cast<int>(size))) return false;
    state.chunk.next += kSlabBytes;
    // A size's blocks are handed out from the slab's start on: its pages
    // are made at once, not faulted in one by one.
    memory_advice::preparePages(slab, kSlabBytes);
    Unused& unused = state.unused[size];
    unused.next = slab;
    unused.end = unused.next + kSlabBytes / blockBytes(size) * blockBytes(size);
    return true;
}

// The block a release makes free for reuse: the one itself, or in a build
// with AddressSanitizer the oldest block of its size in quarantine (null
// while the quarantine fills).
void* leavingQuarantine(Pool& state, size_t size, void* block) {
#ifdef CADUTIL_POOL_POISONS
    Quarantine& quarantine = state.quarantines[size];
    void* oldest = quarantine.blocks[quarantine.next];
    quarantine.blocks[quarantine.next] = block;
    quarantine.next = (quarantine.next + 1) % Quarantine::kBlocks;
    return oldest;
#else
    (void)state;
    (void)size;
    return block;
#endif
}

// A block of that size not yet handed out, from its newest slab or a new one,
// or from malloc when no slab can be had; out of line, so that reuse from the
// free list stays short.
[[gnu::noinline]] void* carve(Pool& state, size_t size, size_t bytes) {
    Unused& unused = state.unused[size];
    if (unused.next == unused.end && !addSlab(state, size)) return std::malloc(bytes);
    void* block = unused.next;
    unused.next += blockBytes(size);
    unpoison(block, bytes);
    ++state.inUse;
    return block;
}

}  // namespace

void* HostHeap::allocate(size_t bytes, const char* site) {
    if (FaultSites::shouldFail(site)) return nullptr;
    if (bytes > kLargestPooled) return std::malloc(bytes);
    if (bytes == 0) bytes = 1;
    size_t size = (bytes - 1) / kGrain;
    Pool& state = pool();
    void* block = state.freeLists[size];
    if (block == nullptr) return carve(state, size, bytes);
    unpoison(block, sizeof(void*));
    std::memcpy(&state.freeLists[size], block, sizeof(void*));
    poison(block, sizeof(void*));
    unpoison(block, bytes);
    ++state.inUse;
    return block;
}

void HostHeap::release(void* block) {
    if (block == nullptr) return;
    Pool& state = pool();
    int size = state.slabs.sizeOf(block);
    if (size < 0) {
        std::free(block);
        return;
    }
    touch(block);
    poison(block, blockBytes(static_cast<size_t>(size)));
    --state.inUse;
    void* reused = leavingQuarantine(state, static_cast<size_t>(size), block);
    if (reused == nullptr) return;
    unpoison(reused, sizeof(void*));
    std::memcpy(reused, &state.freeLists[size], sizeof(void*));
    state.freeLists[size] = reused;
    poison(reused, sizeof(void*));
}

long HostHeap::liveNodes() {
    return host_detail::liveNodeCount;
}

long HostHeap::livePooledBlocks() {
    return pool().inUse;
}
