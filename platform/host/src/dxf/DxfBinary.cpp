#include "DxfBinary.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "DxfReader.h"
#include "HostCodes.h"

namespace dxf_binary {

const char kSentinel[kSentinelBytes] = {
    '\x41', '\x75', '\x74', '\x6F', '\x43', '\x41', '\x44', '\x20', '\x42', '\x69', '\x6E',
    '\x61', '\x72', '\x79', '\x20', '\x44', '\x58', '\x46', '\r',   '\n',   '\x1A', '\0'};

namespace {

using host_codes::FileValue;

// Before release 13 a code of one byte, this one, says that two follow.
constexpr unsigned char kWideCodeEscape = 255;

// The little-endian integer of Int's size at at, which moves past it; false
// when the bytes end first.
template <class Int>
bool take(std::string_view in, size_t& at, Int& value) {
    using Bits = std::make_unsigned_t<Int>;
    if (in.size() - at < sizeof(Int)) return false;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(Int); ++i) {
        bits = static_cast<Bits>(
            bits | static_cast<Bits>(static_cast<Bits>(static_cast<unsigned char>(in[at + i]))
                                     << (8 * i)));
    }
    value = static_cast<Int>(bits);
    at += sizeof(Int);
    return true;
}

bool takeCode(std::string_view in, size_t& at, bool wideCodes, int& code) {
    if (!wideCodes) {
        const auto narrow = static_cast<unsigned char>(in[at++]);
        if (narrow != kWideCodeEscape) {
            code = narrow;
            return true;
        }
    }
    int16_t wide = 0;
    if (!take(in, at, wide)) return false;
    code = wide;
    return true;
}

template <class Number>
void appendNumber(std::string& text, Number value) {
    char digits[32];
    text.append(digits, static_cast<size_t>(
                            std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

// A string up to its zero byte; a line break in it as its escape, since a
// line of the text form cannot hold one.
bool appendString(std::string_view in, size_t& at, std::string& text) {
    const void* zero = std::memchr(in.data() + at, '\0', in.size() - at);
    if (zero == nullptr) return false;
    const std::string_view value(
        in.data() + at, static_cast<size_t>(static_cast<const char*>(zero) - in.data()) - at);
    at += value.size() + 1;
    if (value.find_first_of("\r\n") == std::string_view::npos) {
        text.append(value);
        return true;
    }
    for (char c : value) {
        if (c == '\r') {
            text.append("\\U+000D");
        } else if (c == '\n') {
            text.append("\\U+000A");
        } else {
            text += c;
        }
    }
    return true;
}

bool appendChunk(std::string_view in, size_t& at, std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    uint8_t length = 0;
    if (!take(in, at, length) || in.size() - at < length) return false;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(in[at + i]);
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    at += length;
    return true;
}

template <class Int>
bool appendInteger(std::string_view in, size_t& at, std::string& text) {
    Int value = 0;
    if (!take(in, at, value)) return false;
    appendNumber(text, value);
    return true;
}

bool appendReal(std::string_view in, size_t& at, std::string& text) {
    uint64_t bits = 0;
    if (!take(in, at, bits)) return false;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    appendNumber(text, value);  // the shortest text that reads back as the same double
    return true;
}

// The value of a group of code at at, as its line of the text form; false
// when the bytes end first.
bool appendValue(std::string_view in, size_t& at, int code, std::string& text) {
    switch (host_codes::fileValueOf(code)) {
        case FileValue::kText:
            return appendString(in, at, text);
        case FileValue::kReal:
            return appendReal(in, at, text);
        case FileValue::kInt16:
            return appendInteger<int16_t>(in, at, text);
        case FileValue::kInt32:
            return appendInteger<int32_t>(in, at, text);
        case FileValue::kInt64:
            return appendInteger<int64_t>(in, at, text);
        case FileValue::kFlag:
            return appendInteger<uint8_t>(in, at, text);
        case FileValue::kChunk:
            return appendChunk(in, at, text);
    }
    return false;
}

bool endsEarly(size_t at, const std::wstring& what, std::wstring& message) {
    message = L"byte offset " + std::to_wstring(at) + L": the file ends inside " + what;
    return false;
}

}  // namespace

bool isBinary(std::string_view bytes) {
    return bytes.size() >= kSentinelBytes &&
           std::memcmp(bytes.data(), kSentinel, kSentinelBytes) == 0;
}

bool toText(std::string_view bytes, std::string& into, Places& places, std::wstring& message) {
    places.clear();
    if (bytes.size() > DxfReader::kMaxFileBytes) {
        message = L"the file is larger than 4 GiB";
        return false;
    }
    // A file's first group is the 0 of its first section: its code takes two
    // bytes when the byte after its first is zero too.
    const bool wideCodes = bytes.size() > kSentinelBytes + 1 && bytes[kSentinelBytes + 1] == '\0';
    // Most values grow a little as text: numbers take their digits, a string
    // keeps its length.
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    size_t at = kSentinelBytes;
    while (at < bytes.size()) {
        places.push_back(static_cast<uint32_t>(at));
        int code = 0;
        if (!takeCode(bytes, at, wideCodes, code)) {
            return endsEarly(places.back(), L"a group code", message);
        }
        appendNumber(text, code);
        text += '\n';
        places.push_back(static_cast<uint32_t>(at));
        if (!appendValue(bytes, at, code, text)) {
            return endsEarly(places.back(), L"the value of the group code " + std::to_wstring(code),
                             message);
        }
        text += '\n';
    }
    into.swap(text);
    return true;
}

}  // namespace dxf_binary
