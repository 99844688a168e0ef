#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "resbuf.h"

// One application's xdata packed in one host block, from its 1001 node on:
// each node is its code, then its value (a string with its length in
// characters; a chunk with its length; a point, real or integer as its
// bytes). A string of up to kMostNarrow characters below U+0100, as most are,
// takes a byte a character; any other string, and the application's name,
// its characters and terminator as wchar_t. A drawing file's xdata is kept
// so: a file brings it by the hundred thousand objects, and a block per
// application takes far less memory than a block per node.
class XdataBlock {
  public:
    // No block: it holds no node.
    XdataBlock() = default;
    XdataBlock(XdataBlock&& other) noexcept;
    XdataBlock& operator=(XdataBlock&& other) noexcept;
    XdataBlock(const XdataBlock&) = delete;
    XdataBlock& operator=(const XdataBlock&) = delete;
    ~XdataBlock();

    bool isNull() const { return bytes_ == nullptr; }

    // The most characters of a string kept a byte a character.
    static constexpr size_t kMostNarrow = 255;

    // Packs nodes one by one into room it keeps for the next group; a block
    // of what it holds is then made at its size.
    class Packer {
      public:
        void clear() { size_ = counted_ = 0; }
        // Packs node after those before it; throws std::bad_alloc when the
        // room cannot grow.
        void add(const resbuf& node);
        // The same for a string node of code (not the application's name)
        // whose characters are the bytes of text, each below U+0100, at most
        // kMostNarrow of them: a file's value packed straight from its line.
        void addNarrow(int code, std::string_view text);
        // The same for a node of code whose value is number: a double for a
        // real, an int16_t or int32_t for an integer of 16 or 32 bits.
        template <class Number>
        void addNumber(int code, Number number);
        // A block of the nodes added; null when out of memory.
        XdataBlock block() const;
        // The bytes the nodes added count in an object's xdata (acdbXdSize).
        long counted() const { return counted_; }

      private:
        // Room for one more node of at most bytes bytes; a file's nodes come
        // by the million, and the room seldom grows.
        char* roomFor(size_t bytes) {
            if (size_ + bytes > room_.size()) grow(size_ + bytes);
            return room_.data();
        }
        void grow(size_t needed);

        std::vector<char> room_;
        size_t size_ = 0;
        long counted_ = 0;
    };

    // Reads the nodes back in order, each into a node whose string or bytes
    // point into the block, or for a string kept a byte a character, into
    // the reader's own room; they stay valid until the next node is read.
    class Nodes {
      public:
        // Fills node with the next one; false after the last.
        bool next(resbuf& node);
        // The same, but a string kept a byte a character is not widened: its
        // bytes are narrow, which points into the block, and node's string is
        // null. narrow's data is null for any other node. For a writer that
        // takes the bytes as they are kept.
        bool nextKept(resbuf& node, std::string_view& narrow);

      private:
        friend class XdataBlock;
        Nodes(const char* bytes, size_t size) : bytes_(bytes), size_(size) {}
        const char* bytes_;
        size_t size_;
        size_t at_ = 0;
        wchar_t widened_[kMostNarrow + 1];
    };
    Nodes nodes() const { return Nodes(bytes_, size_); }

    // The application's name, from the first node.
    const wchar_t* application() const;
    // Whether the block holds more than its 1001 node.
    bool hasValues() const;

  private:
    char* bytes_ = nullptr;
    size_t size_ = 0;
};
