#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "TagWalker.h"
#include "resbuf.h"

// A hash index over the tags of one store's chain: from a tag, folded as
// _wcsicmp folds it, to the first tag node at level 0 in chain order that
// holds it. The store tells it every change it makes; where keeping the index
// right is not simple (or memory runs out) it answers false and the store
// drops it, to build it again on a later lookup. Tag nodes with a null string
// match no tag and are not held.
class TagIndex {
  public:
    // An index over chain, made with one walk; null when out of memory.
    static std::unique_ptr<TagIndex> over(resbuf* chain);

    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    // The hash of a tag's text that find and appended work with: a caller that
    // looks a tag up and then appends a node of the same text passes it to
    // both, so that the text is hashed once.
    static uint32_t hashOf(const wchar_t* tag);

    // The tag node the walk would find for tag (not null, hashing to hash), or
    // null.
    resbuf* find(const wchar_t* tag, uint32_t hash) const;
    // node was linked at the tail of the chain; false when out of memory.
    bool appended(resbuf& node);
    // As appended(node), for a node whose text, if it has one, hashes to
    // hash.
    bool appended(resbuf& node, uint32_t hash);
    // The item beginning at tag, a node that find gave, was unlinked; false
    // when a later tag of the same text would have to be looked for.
    bool removed(const resbuf& tag);

  private:
    struct Slot {
        resbuf* tag;  // null for a free slot
        uint32_t hash;
        bool shadows;  // a later tag node holds the same text
    };

    // Slots held in the index itself, enough for a store of up to half as
    // many tags; a larger store moves them to a table of its own.
    static constexpr size_t kInlineSlots = 32;

    TagIndex() = default;
    bool add(resbuf& tag, uint32_t hash);
    bool reserveFor(size_t tags);
    // The slot of tag's text: the held one, or the free one it would take.
    size_t slotOf(const wchar_t* text, uint32_t hash) const;
    void erase(size_t slot);

    Slot inline_[kInlineSlots] = {};
    std::unique_ptr<Slot[]> table_;  // once the slots outgrow inline_
    Slot* slots_ = inline_;
    size_t mask_ = kInlineSlots - 1;  // slot count - 1; the count is a power of two
    size_t used_ = 0;
    TagWalker walker_;  // has seen every node of the chain
};
