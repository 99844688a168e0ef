#pragma once

#include <cstdint>

#include "HostLimits.h"

// The host's one table of node codes: what a node of each code keeps, so what
// acutRelRb frees with it, which codes xdata accepts and how it copies and
// counts their values, and how the binary form of a drawing file stores a
// group of each code.
namespace host_codes {

constexpr int kStartOfXdata = -3;
constexpr int kXdataString = 1000;
constexpr int kAppName = 1001;
constexpr int kControlString = 1002;  // "{" and "}"
constexpr int kBinaryChunk = 1004;

enum class Payload {
    kOther,   // a value in the node that the host neither owns nor reads
    kString,  // rstring, owned by the node
    kChunk,   // rbinary, its bytes owned by the node
    kPoint,
    kReal,
    kShort,
    kLong,
};

// A group's value in the binary form of a drawing file: a string ended by a
// zero byte, a little-endian double or integer of its size, a byte for a
// flag, or a chunk of bytes after a byte of its length.
enum class FileValue {
    kText,
    kReal,
    kInt16,
    kInt32,
    kInt64,
    kFlag,
    kChunk,
};

namespace detail {

// A code's rule in one byte: its payload in the low bits, its value in a
// file above them, and whether xdata accepts it in the high bit.
constexpr uint8_t kPayloadBits = 0x07;
constexpr int kFileShift = 3;
constexpr uint8_t kXdataBit = 0x80;

// The rules resolved for the codes from kFirstResolved to kLastResolved, a
// byte each, so that the codes a chain or a file has most take one look-up,
// inline; ruleByRanges gives the rule of any code, from the table of ranges
// that these are made of.
constexpr int kFirstResolved = -4;
constexpr int kLastResolved = host_limits::kLastXdataCode;
struct ResolvedRules {
    uint8_t rule[kLastResolved - kFirstResolved + 1];
};
extern const ResolvedRules kResolved;
uint8_t ruleByRanges(int code);

inline uint8_t ruleOf(int code) {
    const unsigned offset = static_cast<unsigned>(code) - static_cast<unsigned>(kFirstResolved);
    return offset <= static_cast<unsigned>(kLastResolved - kFirstResolved) ? kResolved.rule[offset]
                                                                           : ruleByRanges(code);
}

}  // namespace detail

// Asked for every node of a chain and every group of a file, so inline.
inline Payload payloadOf(int code) {
    return static_cast<Payload>(detail::ruleOf(code) & detail::kPayloadBits);
}
inline bool isXdataCode(int code) {
    return (detail::ruleOf(code) & detail::kXdataBit) != 0;
}
inline FileValue fileValueOf(int code) {
    return static_cast<FileValue>((detail::ruleOf(code) & ~detail::kXdataBit) >>
                                  detail::kFileShift);
}

// Bytes a node counts in an object's xdata (acdbXdSize), given what its value
// is and the length of its value: UTF-16 units of a string, bytes of a chunk.
long xdataBytes(Payload payload, long length);

}  // namespace host_codes
