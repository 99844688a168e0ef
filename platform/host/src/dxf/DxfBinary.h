#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The binary form of a drawing exchange file: after a sentinel, each group as
// its code and its value in the form its code's kind takes
// (host_codes::fileValueOf), every number little-endian. A code takes two
// bytes from release 13 on; before, one, with 255 escaping a code of two
// bytes. The reader reads this form by turning it into the text form first,
// and the writer writes it by turning its text into this form
// (DxfBinarySink), so that both forms keep the same rules.
namespace dxf_binary {

// The bytes every file of the binary form begins with: a line of text ended
// by a carriage return and a line feed, then an end-of-file character and a
// zero byte.
constexpr size_t kSentinelBytes = 22;
extern const char kSentinel[kSentinelBytes];

bool isBinary(std::string_view bytes);

// Where each line of the text that toText makes comes from: the byte offset
// in the binary file of line n + 1, which is group n / 2's code for an even n
// and its value for an odd one.
using Places = std::vector<uint32_t>;

// Sets into to the groups of bytes, a binary file, in the text form, a line
// for each code and each value (a carriage return or a line feed in a string
// as its escape, which the text form reads as that character), and sets
// places to where each line came from. False, with message naming the byte
// offset, when the file ends inside a group or is larger than the reader
// reads; into is then left as it was. Throws std::bad_alloc.
bool toText(std::string_view bytes, std::string& into, Places& places, std::wstring& message);

}  // namespace dxf_binary
