#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The groups a record read from a drawing file keeps, in the order of the
// file, packed one after the other in one string: each its code, the length
// of its value and the value (UTF-8). A file has a record per object, so a
// record's groups take one block instead of a string each.
class DxfKeptGroups {
  public:
    struct Group {
        int code;
        std::string_view value;
    };

    // Adds a group after the others; its code fits 16 bits, as a file's
    // does. Throws std::bad_alloc when memory runs out.
    void add(int code, std::string_view value);
    // Room for that many more groups, their values valueBytes long in all.
    void reserve(size_t groups, size_t valueBytes) {
        packed_.reserve(packed_.size() + groups * kHeadBytes + valueBytes);
    }
    size_t size() const { return count_; }

    class Iterator {
      public:
        Group operator*() const;
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

      private:
        friend class DxfKeptGroups;
        explicit Iterator(const char* at) : at_(at) {}
        const char* at_;
    };
    Iterator begin() const { return Iterator(packed_.data()); }
    Iterator end() const { return Iterator(packed_.data() + packed_.size()); }

  private:
    // A group's code and its value's length, before its value.
    static constexpr size_t kHeadBytes = sizeof(int16_t) + sizeof(uint32_t);

    std::string packed_;
    uint32_t count_ = 0;
};
