/*
 * Turns the text form's line pairs into binary groups: a code line becomes two bytes, and its
 * value line goes to the put function for the kind fileValueOf gives that code. The call operator
 * encodes a piece into out_ and passes it on; a caller may instead run encode elsewhere and give
 * the result to passEncoded, but only after a first piece has brought the sentinel. A failed
 * encode can leave part of a piece in its output, and passEncoded then hands none of it on.
 */
#include "DxfBinarySink.h"

#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "DxfBinary.h"
#include "HostCodes.h"

namespace {

using host_codes::FileValue;

// The largest chunk a group holds: its length takes one byte.
constexpr size_t kLargestChunk = 255;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A number as the reader reads one: spaces and tabs around it and a leading
// plus sign allowed.
std::string_view numberIn(std::string_view text) {
    text = trimmed(text);
    // from_chars accepts a minus sign but not a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

template <class Number>
bool parsed(std::string_view text, Number& value) {
    text = numberIn(text);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x", an empty line and a number too large for Number all
    // fail.
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

template <class Bits>
void put(std::string& out, Bits bits) {
    // Shifting puts the low byte first whatever the machine's own order: 1001 (0x03E9) becomes E9
    // 03.
    for (size_t i = 0; i < sizeof(Bits); ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

template <class Int>
bool putInteger(std::string& out, std::string_view text) {
    long long value = 0;
    // Reading into the widest type first lets the range be checked before narrowing: 300 for a
    // uint8_t is refused, not cut to 44.
    if (!parsed(text, value) || value < std::numeric_limits<Int>::min() ||
        value > std::numeric_limits<Int>::max()) {
        return false;
    }
    put(out, static_cast<std::make_unsigned_t<Int>>(static_cast<Int>(value)));
    return true;
}

bool putReal(std::string& out, std::string_view text) {
    double value = 0;
    if (!parsed(text, value)) return false;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put(out, bits);
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool putChunk(std::string& out, std::string_view hex) {
    hex = trimmed(hex);
    // Checked before the length byte is written, since that byte could not hold more than 255.
    // "0aFF" gives 02 0A FF, and an empty value a single zero byte.
    if (hex.size() % 2 != 0 || hex.size() / 2 > kLargestChunk) return false;
    out += static_cast<char>(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

bool putString(std::string& out, std::string_view text) {
    // The zero byte ends a string in the binary form, so one inside would make the rest read as
    // the next group. Spaces are kept here, unlike around numbers.
    if (text.find('\0') != std::string_view::npos) return false;
    out.append(text);
    out += '\0';
    return true;
}

}  // namespace

bool DxfBinarySink::operator()(const void* bytes, size_t count) {
    out_.clear();
    if (!started_) {
        // The sentinel shares the buffer with the first piece, so both reach the sink in one call.
        out_.assign(dxf_binary::kSentinel, dxf_binary::kSentinelBytes);
        started_ = true;
    }
    const bool fits = encode(std::string_view(static_cast<const char*>(bytes), count), out_);
    return passEncoded(out_, fits);
}

bool DxfBinarySink::passEncoded(std::string_view bytes, bool fits) {
    assert(started_ && "the first piece goes through operator(), with the sentinel");
    if (!fits) {
        // Stays set from then on; a refusal by the sink leaves it false, which tells the two
        // failures apart.
        unfit_ = true;
        return false;
    }
    return sink_(bytes.data(), bytes.size());
}

// Encodes the groups of text, a code line and a value line each.
bool DxfBinarySink::encode(std::string_view text, std::string& out) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t codeEnd = text.find('\n', at);
        const size_t valueEnd =
            codeEnd == std::string_view::npos ? codeEnd : text.find('\n', codeEnd + 1);
        int code = 0;
        // A code line without its value line, or a value without its line feed, fails the piece.
        if (valueEnd == std::string_view::npos || !parsed(text.substr(at, codeEnd - at), code) ||
            code < INT16_MIN || code > INT16_MAX) {
            return false;
        }
        put(out, static_cast<uint16_t>(static_cast<int16_t>(code)));
        if (!encodeValue(code, text.substr(codeEnd + 1, valueEnd - codeEnd - 1), out)) {
            return false;
        }
        // For "40\n2.5\n" codeEnd is 2 and valueEnd 6, so the value is the three characters from
        // 3, and the next group starts at 7.
        at = valueEnd + 1;
    }
    return true;
}

bool DxfBinarySink::encodeValue(int code, std::string_view value, std::string& out) {
    switch (host_codes::fileValueOf(code)) {
        case FileValue::kText:
            return putString(out, value);
        case FileValue::kReal:
            return putReal(out, value);
        case FileValue::kInt16:
            return putInteger<int16_t>(out, value);
        case FileValue::kInt32:
            return putInteger<int32_t>(out, value);
        case FileValue::kInt64:
            return putInteger<int64_t>(out, value);
        case FileValue::kFlag:
            return putInteger<uint8_t>(out, value);
        case FileValue::kChunk:
            return putChunk(out, value);
    }
    return false;
}
