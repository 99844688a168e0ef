#include "TagIndex.h"

#include <new>

#include "CompareNoCase.h"
#include "Utf16.h"

uint32_t TagIndex::hashOf(const wchar_t* tag) {
    return static_cast<uint32_t>(utf16::hashIgnoringCase(tag));
}

std::unique_ptr<TagIndex> TagIndex::over(resbuf* chain) {
    std::unique_ptr<TagIndex> index(new (std::nothrow) TagIndex);
    if (index == nullptr) return nullptr;
    // At most every other node is a tag: room for them all at once, rather
    // than growing through every size on the way.
    size_t nodes = 0;
    for (const resbuf* node = chain; node != nullptr; node = node->rbnext) ++nodes;
    if (!index->reserveFor((nodes + 1) / 2)) return nullptr;
    for (resbuf* node = chain; node != nullptr; node = node->rbnext) {
        if (!index->appended(*node)) return nullptr;
    }
    return index;
}

resbuf* TagIndex::find(const wchar_t* tag, uint32_t hash) const {
    if (used_ == 0) return nullptr;
    return slots_[slotOf(tag, hash)].tag;
}

bool TagIndex::appended(resbuf& node) {
    if (!walker_.isTag(node) || node.resval.rstring == nullptr) return true;
    return add(node, hashOf(node.resval.rstring));
}

bool TagIndex::appended(resbuf& node, uint32_t hash) {
    if (!walker_.isTag(node) || node.resval.rstring == nullptr) return true;
    return add(node, hash);
}

bool TagIndex::add(resbuf& tag, uint32_t hash) {
    if (!reserveFor(used_ + 1)) return false;
    Slot& slot = slots_[slotOf(tag.resval.rstring, hash)];
    if (slot.tag != nullptr) {
        slot.shadows = true;  // the first tag of a text wins
        return true;
    }
    slot = Slot{&tag, hash, false};
    ++used_;
    return true;
}

bool TagIndex::removed(const resbuf& tag) {
    if (tag.resval.rstring == nullptr || used_ == 0) return true;
    size_t slot = slotOf(tag.resval.rstring, hashOf(tag.resval.rstring));
    if (slots_[slot].tag != &tag) return true;
    bool shadows = slots_[slot].shadows;
    erase(slot);
    return !shadows;
}

// Keeps at least half of the slots free, so that probe runs stay short.
bool TagIndex::reserveFor(size_t tags) {
    size_t count = mask_ + 1;
    if (tags * 2 <= count) return true;
    size_t grown = count * 2;
    while (tags * 2 > grown) grown *= 2;
    std::unique_ptr<Slot[]> fresh(new (std::nothrow) Slot[grown]());
    if (fresh == nullptr) return false;
    for (size_t i = 0; i < count; ++i) {
        const Slot& slot = slots_[i];
        if (slot.tag == nullptr) continue;
        size_t at = slot.hash & (grown - 1);
        while (fresh[at].tag != nullptr) at = (at + 1) & (grown - 1);
        fresh[at] = slot;
    }
    table_ = std::move(fresh);
    slots_ = table_.get();
    mask_ = grown - 1;
    return true;
}

size_t TagIndex::slotOf(const wchar_t* text, uint32_t hash) const {
    size_t at = hash & mask_;
    for (;;) {
        const Slot& slot = slots_[at];
        if (slot.tag == nullptr ||
            (slot.hash == hash && compareNoCase(slot.tag->resval.rstring, text) == 0)) {
            return at;
        }
        at = (at + 1) & mask_;
    }
}

// Linear probing without tombstones: moves back each later slot of the run
// whose home lies at or before the freed one.
void TagIndex::erase(size_t slot) {
    size_t hole = slot;
    for (size_t at = (hole + 1) & mask_; slots_[at].tag != nullptr; at = (at + 1) & mask_) {
        size_t home = slots_[at].hash & mask_;
        // Distances along the run, modulo the slot count.
        if (((at - home) & mask_) >= ((at - hole) & mask_)) {
            slots_[hole] = slots_[at];
            hole = at;
        }
    }
    slots_[hole] = Slot{nullptr, 0, false};
    --used_;
}
