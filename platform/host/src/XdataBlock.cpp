#include "XdataBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "HostCodes.h"
#include "HostHeap.h"
#include "Utf16.h"

namespace {

using host_codes::Payload;

// A node begins with its code, which xdata keeps below 2^15; the top bit is
// set for a string kept a byte a character, whose length is then one byte
// (kMostNarrow fits it) and its characters follow, unaligned: most of a
// drawing's strings are short, and take a few bytes so. A string kept as
// wchar_t has a length in characters, and its characters start at offsets
// aligned for both.
using Head = uint16_t;
constexpr Head kNarrowHead = Head{1} << 15;
using NarrowLength = uint8_t;
static_assert(XdataBlock::kMostNarrow <= UINT8_MAX, "a narrow string's length fits its byte");
using TextLength = uint32_t;

size_t alignedForText(size_t at) {
    constexpr size_t kAlign = std::max(alignof(wchar_t), alignof(TextLength));
    return (at + kAlign - 1) / kAlign * kAlign;
}

// Values are copied in and out byte for byte: they lie wherever the node
// before them ended.
template <class T>
size_t putValue(char* block, size_t at, const T& value) {
    std::memcpy(block + at, &value, sizeof value);
    return at + sizeof value;
}

size_t putBytes(char* block, size_t at, const void* data, size_t bytes) {
    if (bytes > 0) std::memcpy(block + at, data, bytes);
    return at + bytes;
}

template <class T>
size_t getValue(const char* block, size_t at, T& value) {
    std::memcpy(&value, block + at, sizeof value);
    return at + sizeof value;
}

// The most bytes a node takes whose string (with its terminator) or chunk
// is dataBytes long: its code, the padding and length before a string or
// the length of a chunk, and the value.
size_t mostBytes(size_t dataBytes) {
    return sizeof(Head) + alignof(TextLength) + sizeof(TextLength) +
           std::max(dataBytes, sizeof(ads_point));
}

// Whether a node's string is kept a byte a character: its characters, but
// for the application's name, which the block hands out as it is kept.
bool keptNarrow(int code, const wchar_t* text, size_t characters) {
    if (code == host_codes::kAppName || characters > XdataBlock::kMostNarrow) return false;
    return std::all_of(text, text + characters,
                       [](wchar_t c) { return static_cast<uint32_t>(c) < 0x100; });
}

// Puts a string's length and its characters (a byte each when narrow, else
// as wchar_t with the terminator) at at; the offset after them.
size_t putText(char* room, size_t at, const wchar_t* text, size_t characters, bool narrow) {
    if (!narrow) {
        at = putValue(room, alignedForText(at), static_cast<TextLength>(characters));
        return putBytes(room, at, text, (characters + 1) * sizeof(wchar_t));
    }
    at = putValue(room, at, static_cast<NarrowLength>(characters));
    for (size_t i = 0; i < characters; ++i) room[at++] = static_cast<char>(text[i]);
    return at;
}

}  // namespace

XdataBlock::XdataBlock(XdataBlock&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

XdataBlock& XdataBlock::operator=(XdataBlock&& other) noexcept {
    if (this != &other) {
        HostHeap::release(bytes_);
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

XdataBlock::~XdataBlock() {
    HostHeap::release(bytes_);
}

void XdataBlock::Packer::add(const resbuf& node) {
    const Payload payload = host_codes::payloadOf(node.restype);
    size_t dataBytes = 0;
    long length = 0;  // as xdata counts it
    const wchar_t* text = nullptr;
    size_t characters = 0;
    bool narrow = false;
    if (payload == Payload::kString) {
        text = node.resval.rstring != nullptr ? node.resval.rstring : L"";
        length = static_cast<long>(utf16::measure(text, characters));
        narrow = keptNarrow(node.restype, text, characters);
        dataBytes = narrow ? characters : (characters + 1) * sizeof(wchar_t);
    } else if (payload == Payload::kChunk) {
        length = node.resval.rbinary.clen;
        dataBytes = static_cast<size_t>(std::max<long>(0, length));
    }
    char* room = roomFor(mostBytes(dataBytes));
    size_t at = putValue(room, size_, static_cast<Head>(node.restype | (narrow ? kNarrowHead : 0)));
    switch (payload) {
        case Payload::kString:
            at = putText(room, at, text, characters, narrow);
            break;
        case Payload::kChunk:
            at = putValue(room, at, node.resval.rbinary.clen);
            at = putBytes(room, at, node.resval.rbinary.buf, dataBytes);
            break;
        case Payload::kPoint:
            at = putValue(room, at, node.resval.rpoint);
            break;
        case Payload::kReal:
            at = putValue(room, at, node.resval.rreal);
            break;
        case Payload::kShort:
            at = putValue(room, at, node.resval.rint);
            break;
        case Payload::kLong:
            at = putValue(room, at, node.resval.rlong);
            break;
        case Payload::kOther:
            break;
    }
    size_ = at;
    counted_ += host_codes::xdataBytes(payload, length);
}

void XdataBlock::Packer::addNarrow(int code, std::string_view text) {
    char* room = roomFor(mostBytes(text.size()));
    size_t at = putValue(room, size_, static_cast<Head>(code | kNarrowHead));
    at = putValue(room, at, static_cast<NarrowLength>(text.size()));
    size_ = putBytes(room, at, text.data(), text.size());
    counted_ += host_codes::xdataBytes(Payload::kString, static_cast<long>(text.size()));
}

template <class Number>
void XdataBlock::Packer::addNumber(int code, Number number) {
    char* room = roomFor(sizeof(Head) + sizeof number);
    size_ = putValue(room, putValue(room, size_, static_cast<Head>(code)), number);
    counted_ += host_codes::xdataBytes(host_codes::payloadOf(code), 0);
}

template void XdataBlock::Packer::addNumber(int code, double number);
template void XdataBlock::Packer::addNumber(int code, int16_t number);
template void XdataBlock::Packer::addNumber(int code, int32_t number);

void XdataBlock::Packer::grow(size_t needed) {
    room_.resize(std::max(needed, 2 * room_.size()));
}

XdataBlock XdataBlock::Packer::block() const {
    XdataBlock made;
    made.bytes_ = static_cast<char*>(HostHeap::allocate(size_, "alloc.host.block"));
    if (made.bytes_ == nullptr) return made;
    std::memcpy(made.bytes_, room_.data(), size_);
    made.size_ = size_;
    return made;
}

bool XdataBlock::Nodes::next(resbuf& node) {
    std::string_view narrow;
    if (!nextKept(node, narrow)) return false;
    if (narrow.data() != nullptr) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(narrow.data());
        std::copy(bytes, bytes + narrow.size(), widened_);
        widened_[narrow.size()] = L'\0';
        node.resval.rstring = widened_;
    }
    return true;
}

bool XdataBlock::Nodes::nextKept(resbuf& node, std::string_view& narrow) {
    if (at_ >= size_) return false;
    node = resbuf{};
    narrow = std::string_view();
    Head head = 0;
    at_ = getValue(bytes_, at_, head);
    node.restype = static_cast<int16_t>(head & ~kNarrowHead);
    switch (host_codes::payloadOf(node.restype)) {
        case Payload::kString: {
            if ((head & kNarrowHead) != 0) {
                NarrowLength characters = 0;
                at_ = getValue(bytes_, at_, characters);
                narrow = std::string_view(bytes_ + at_, characters);
                at_ += characters;
            } else {
                TextLength characters = 0;
                at_ = getValue(bytes_, alignedForText(at_), characters);
                // The block is the host's; the node only lends it to the reader.
                node.resval.rstring = reinterpret_cast<wchar_t*>(const_cast<char*>(bytes_ + at_));
                at_ += (characters + 1) * sizeof(wchar_t);
            }
            break;
        }
        case Payload::kChunk: {
            ads_binary& chunk = node.resval.rbinary;
            at_ = getValue(bytes_, at_, chunk.clen);
            chunk.buf = chunk.clen > 0 ? const_cast<char*>(bytes_ + at_) : nullptr;
            at_ += static_cast<size_t>(std::max<int>(0, chunk.clen));
            break;
        }
        case Payload::kPoint:
            at_ = getValue(bytes_, at_, node.resval.rpoint);
            break;
        case Payload::kReal:
            at_ = getValue(bytes_, at_, node.resval.rreal);
            break;
        case Payload::kShort:
            at_ = getValue(bytes_, at_, node.resval.rint);
            break;
        case Payload::kLong:
            at_ = getValue(bytes_, at_, node.resval.rlong);
            break;
        case Payload::kOther:
            break;
    }
    return true;
}

const wchar_t* XdataBlock::application() const {
    Nodes all = nodes();
    resbuf first;
    return all.next(first) ? first.resval.rstring : L"";
}

bool XdataBlock::hasValues() const {
    Nodes all = nodes();
    resbuf node;
    return all.next(node) && all.next(node);
}
