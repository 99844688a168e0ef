#include "DxfKeptGroups.h"

#include <cstring>

void DxfKeptGroups::add(int code, std::string_view value) {
    const auto head = static_cast<int16_t>(code);
    const auto length = static_cast<uint32_t>(value.size());
    const size_t at = packed_.size();
    packed_.resize(at + kHeadBytes + value.size());
    char* bytes = &packed_[at];
    std::memcpy(bytes, &head, sizeof head);
    std::memcpy(bytes + sizeof head, &length, sizeof length);
    if (!value.empty()) std::memcpy(bytes + kHeadBytes, value.data(), value.size());
    ++count_;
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
    at_ += kHeadBytes + length;
    return *this;
}
