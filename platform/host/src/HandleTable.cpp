#include "HandleTable.h"

#include <utility>

namespace {

constexpr size_t kFewestSlots = 16;

// A handle's home slot among slots (a power of two). A drawing gives its
// handles mostly in runs of consecutive ones, and a run lands in consecutive
// slots, which the processor fetches ahead; runs of 2^kRunBits are spread over
// the table by the top bits of their number's product with 2^64 over the
// golden ratio, so that handles far apart, in whatever stride, do not pile up.
size_t homeOf(uint64_t handle, size_t slots) {
    constexpr int kRunBits = 6;
    constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
    const uint64_t spread = ((handle >> kRunBits) * kGolden) >> 32;
    return static_cast<size_t>(spread + (handle & ((uint64_t{1} << kRunBits) - 1))) & (slots - 1);
}

// The fewest slots, a power of two, that keep count objects at most half full.
size_t slotsFor(size_t count) {
    size_t slots = kFewestSlots;
    while (slots / 2 < count) slots *= 2;
    return slots;
}

}  // namespace

size_t HandleTable::slotOf(uint64_t handle) const {
    const size_t mask = slots_.size() - 1;
    size_t at = homeOf(handle, slots_.size());
    while (slots_[at].handle != 0 && slots_[at].handle != handle) at = (at + 1) & mask;
    return at;
}

AcDbObject* HandleTable::find(uint64_t handle) const {
    if (slots_.empty() || handle == 0) return nullptr;
    const Slot& slot = slots_[slotOf(handle)];
    return slot.handle == handle ? slot.object : nullptr;
}

bool HandleTable::insert(uint64_t handle, AcDbObject* object) {
    if (find(handle) != nullptr) return false;
    if (slots_.size() / 2 < count_ + 1) rehash(slotsFor(count_ + 1));
    slots_[slotOf(handle)] = Slot{handle, object};
    ++count_;
    return true;
}

void HandleTable::reserve(size_t count) {
    if (slots_.size() / 2 < count) rehash(slotsFor(count));
}

void HandleTable::rehash(size_t slots) {
    std::vector<Slot> old(slots, Slot{0, nullptr});
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.handle != 0) slots_[slotOf(slot.handle)] = slot;
    }
}
