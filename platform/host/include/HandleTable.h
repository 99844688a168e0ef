#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class AcDbObject;

// A database's objects by handle: one flat array of slots, found by the
// handle's hash and the slots after it, so that an object taken costs no
// allocation of its own (a drawing file brings them by the hundred
// thousand). Never more than half full; the null handle marks a free slot,
// since no object is held under it.
class HandleTable {
  public:
    // The object under handle, or null.
    AcDbObject* find(uint64_t handle) const;
    // Puts object under handle, which is not null; false, with nothing
    // changed, when handle is taken. Throws std::bad_alloc, with nothing
    // changed, when the table cannot grow.
    bool insert(uint64_t handle, AcDbObject* object);
    // Room for count objects in all, so that taking them does not grow it.
    void reserve(size_t count);

  private:
    struct Slot {
        uint64_t handle;  // 0 for a free slot
        AcDbObject* object;
    };
    // The slot of handle, or the free one where it would go.
    size_t slotOf(uint64_t handle) const;
    void rehash(size_t slots);

    std::vector<Slot> slots_;  // a power of two of them, or none
    size_t count_ = 0;
};
