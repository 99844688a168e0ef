/*
 * Gathers one record's xdata groups into slots in order of arrival, then moves the surviving
 * blocks to an object. Each add looks its application up with find, which scans the slots or, once
 * there are enough, builds a name index that add then keeps in step until moveTo empties both.
 */
#include "DxfXdataGroups.h"

#include <utility>

#include "ObjectXdata.h"
#include "wcsrt.h"

std::wstring DxfXdataGroups::folded(const wchar_t* application) {
    std::wstring name(application);
    for (wchar_t& c : name) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return name;
}

// The group of the application held, or groups_.size() when there is none.
size_t DxfXdataGroups::find(const wchar_t* application) {
    // Removed slots count too: at 16 slots, null or not, the next lookup builds the index.
    if (!indexed_ && groups_.size() >= kFew) {
        for (size_t i = 0; i < groups_.size(); ++i) {
            if (!groups_[i].block.isNull())
                index_.emplace(folded(groups_[i].block.application()), i);
        }
        indexed_ = true;
    }
    if (indexed_) {
        auto found = index_.find(folded(application));
        return found != index_.end() ? found->second : groups_.size();
    }
    for (size_t i = 0; i < groups_.size(); ++i) {
        const XdataBlock& held = groups_[i].block;
        if (!held.isNull() && _wcsicmp(held.application(), application) == 0) return i;
    }
    return groups_.size();
}

void DxfXdataGroups::add(XdataBlock block, long counted, bool values) {
    const size_t at = find(block.application());
    if (at < groups_.size()) {
        if (values) {
            groups_[at] = Group{std::move(block), counted};
            return;
        }
        // The slot stays, null, so that later positions in the index hold; with its name gone, a
        // new group of this application goes at the end.
        if (indexed_) index_.erase(folded(block.application()));
        groups_[at].block = XdataBlock();
        return;
    }
    if (!values) return;
    // Reads the name and position before the push moves the block and raises the size.
    if (indexed_) index_.emplace(folded(block.application()), groups_.size());
    groups_.push_back(Group{std::move(block), counted});
}

void DxfXdataGroups::moveTo(ObjectXdata& xdata) {
    xdata.reserveFound(groups_.size());  // a few more than kept, where some were removed
    for (Group& group : groups_) {
        if (!group.block.isNull()) xdata.keepAsFound(std::move(group.block), group.counted);
    }
    groups_.clear();
    if (indexed_) {
        // A fresh index: clearing keeps the room of the largest one.
        std::unordered_map<std::wstring, size_t>().swap(index_);
        indexed_ = false;
    }
}
