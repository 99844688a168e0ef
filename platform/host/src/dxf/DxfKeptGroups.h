#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// The groups a record read from a drawing file keeps, in the order of the
// file, packed one after the other: each its code, the length of its value
// and the value (UTF-8). A file has a record per object, so a record's groups
// take the room given with the record instead of a string each.
class DxfKeptGroups {
  public:
    struct Group {
        int code;
        std::string_view value;
    };

    // None, and no room.
    DxfKeptGroups() = default;
    // Groups packed into room, bytes long, which the owner keeps as long as
    // these; groups beyond it move to a block of their own.
    DxfKeptGroups(char* room, size_t bytes) : data_(room), capacity_(bytes) {}
    DxfKeptGroups(const DxfKeptGroups&) = delete;
    DxfKeptGroups& operator=(const DxfKeptGroups&) = delete;

    // The room that many groups take, their values valueBytes long in all.
    static size_t bytesFor(size_t groups, size_t valueBytes) {
        return groups * kHeadBytes + valueBytes;
    }
    // Adds a group after the others; its code fits 16 bits, as a file's
    // does. Throws std::bad_alloc when memory runs out.
    void add(int code, std::string_view value);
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
    Iterator begin() const { return Iterator(data_); }
    Iterator end() const { return Iterator(data_ + size_); }

  private:
    // A group's code and its value's length, before its value.
    static constexpr size_t kHeadBytes = sizeof(int16_t) + sizeof(uint32_t);

    // Moves the groups to a block of their own with room for at least need
    // bytes; a value decoded from a code page may be longer than its line.
    void grow(size_t need);

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    std::unique_ptr<char[]> grown_;  // the block they moved to, if they did
    uint32_t count_ = 0;
};
