/*
 * Packs each group behind the last as a head and its value, first in the room given, then in an
 * owned block, and reads them back by stepping from head to head.
 */
#include "DxfKeptGroups.h"

#include <algorithm>
#include <cstring>
#include <utility>

void DxfKeptGroups::add(int code, std::string_view value) {
    const auto head = static_cast<int16_t>(code);
    const auto length = static_cast<uint32_t>(value.size());
    const size_t need = size_ + kHeadBytes + value.size();
    if (need > capacity_) grow(need);
    char* bytes = data_ + size_;
    // A head may lie unaligned after a value of odd length, hence memcpy.
    std::memcpy(bytes, &head, sizeof head);
    std::memcpy(bytes + sizeof head, &length, sizeof length);
    if (!value.empty()) std::memcpy(bytes + kHeadBytes, value.data(), value.size());
    size_ = need;
    ++count_;
}

void DxfKeptGroups::grow(size_t need) {
    // From no room, doubling gives 0, so need decides.
    const size_t capacity = std::max(need, 2 * capacity_);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), data_, size_);
    // Frees any earlier owned block, so the copy comes first; older iterators and values no longer
    // hold.
    grown_ = std::move(grown);
    data_ = grown_.get();
    capacity_ = capacity;
}

DxfKeptGroups::Group DxfKeptGroups::Iterator::operator*() const {
    int16_t code = 0;
    uint32_t length = 0;
    std::memcpy(&code, at_, sizeof code);
    std::memcpy(&length, at_ + sizeof code, sizeof length);
    return Group{code, std::string_view(at_ + kHeadBytes, length)};
}

DxfKeptGroups::Iterator& DxfKeptGroups::Iterator::operator++() {
    uint32_t length = 0;
    std::memcpy(&length, at_ + sizeof(int16_t), sizeof length);
    // A 5-byte value moves at_ by 11.
    at_ += kHeadBytes + length;
    return *this;
}
