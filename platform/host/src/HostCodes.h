#pragma once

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

Payload payloadOf(int code);
bool isXdataCode(int code);
FileValue fileValueOf(int code);
// Bytes a node counts in an object's xdata (acdbXdSize), given what its value
// is and the length of its value: UTF-16 units of a string, bytes of a chunk.
long xdataBytes(Payload payload, long length);

}  // namespace host_codes
