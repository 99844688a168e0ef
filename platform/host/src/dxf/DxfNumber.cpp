#include "DxfNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dxf_number {
namespace {

// Decimals of fewer significant digits than this stand for a double each: no
// two of them read back as the same double.
constexpr double kUniqueBelow = 1e15;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMostDecimals = 15;
// An exponent of up to two digits takes four bytes: "e+NN" or "e-NN".
constexpr size_t kExponentBytes = 4;

// digits / 10^decimals.
struct Decimal {
    uint64_t digits;
    int decimals;
};

constexpr uint64_t kPowersOfFive[] = {
    1,      5,       25,      125,      625,       3125,       15625,      78125,
    390625, 1953125, 9765625, 48828125, 244140625, 1220703125, 6103515625, 30517578125};

// value (positive and finite) as its exact decimal, when that has fewer than
// 16 significant digits: a whole number, or a binary fraction of at most 15
// bits (x.5, x.25, x.125, ...), which has as many decimals. Being exact and
// unique among decimals as short, it is the shortest that reads back.
bool exactDecimal(double value, Decimal& found) {
    constexpr int kFractionBits = 52;
    constexpr int kExponentBias = 1023;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const auto biased = static_cast<int>(bits >> kFractionBits);
    if (biased == 0) return false;  // subnormal
    uint64_t mantissa =
        (bits & ((uint64_t{1} << kFractionBits) - 1)) | (uint64_t{1} << kFractionBits);
    // The compilers this builds with (GCC, Clang, MinGW) count trailing zeros
    // in one instruction; C++17 has no name for it.
    const int zeros = __builtin_ctzll(mantissa);
    mantissa >>= zeros;
    const int exponent = biased - kExponentBias - kFractionBits + zeros;
    if (exponent >= 0) {
        if (!(value < kUniqueBelow)) return false;
        found = {static_cast<uint64_t>(value), 0};
        return true;
    }
    if (exponent < -kMostDecimals) return false;
    const uint64_t scale = kPowersOfFive[-exponent];
    if (mantissa >= static_cast<uint64_t>(kUniqueBelow) / scale) return false;
    found = {mantissa * scale, -exponent};
    return true;
}

// The decimal with the fewest digits after the point that reads back as
// value (positive and finite), when it has fewer than 16 significant digits.
// Both numbers of the quotient are exact, and the division rounds as reading
// the text does, so the test is exact; being unique among decimals as short,
// it is the shortest that reads back, which is what std::to_chars writes.
bool shortDecimal(double value, Decimal& found) {
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        const double scaled = value * kPowersOfTen[decimals];
        if (!(scaled < kUniqueBelow)) return false;
        const auto digits = static_cast<uint64_t>(scaled + 0.5);
        // The scaling moves a whole number by a few units of its last place
        // at most: a product further from one cannot be one, and costs no
        // division.
        const double whole = static_cast<double>(digits);
        if (std::fabs(scaled - whole) > scaled * 0x1p-48) continue;
        if (whole / kPowersOfTen[decimals] != value) continue;
        // Fewer decimals would read back too and were not found: the general
        // form decides.
        if (decimals > 0 && digits % 10 == 0) return false;
        found = {digits, decimals};
        return true;
    }
    return false;
}

// Of a number below kUniqueBelow.
size_t digitCount(uint64_t digits) {
    size_t count = 1;
    for (uint64_t next = 10; digits >= next; next *= 10) ++count;
    return count;
}

size_t trailingZeros(uint64_t digits) {
    size_t zeros = 0;
    for (; digits != 0 && digits % 10 == 0; digits /= 10) ++zeros;
    return zeros;
}

// Writes the last count digits of digits, the last just before end; returns
// where the first went and leaves in digits those before them.
char* putDigitsBefore(char* end, uint64_t& digits, size_t count) {
    for (; count > 0; --count, digits /= 10) *--end = static_cast<char>('0' + digits % 10);
    return end;
}

// The bytes of the exponent form of a number of count significant digits,
// its sign aside: "d.ddde+NN", or "de+NN" for a single digit.
size_t exponentFormBytes(size_t count) {
    return count + (count > 1 ? 1 : 0) + kExponentBytes;
}

// Writes decimal in the fixed form, when that is no longer than the exponent
// form; null when it is longer, which the general form then writes. The
// digits are written from the last.
char* putFixed(char* at, Decimal decimal) {
    uint64_t digits = decimal.digits;
    const size_t count = digitCount(digits);
    const auto decimals = static_cast<size_t>(decimal.decimals);
    if (decimals == 0) {
        if (count > exponentFormBytes(count - trailingZeros(digits))) return nullptr;
        putDigitsBefore(at + count, digits, count);
        return at + count;
    }
    if (count > decimals) {
        // 1 or more: the fixed form is one byte longer than the digits, the
        // exponent form at least two.
        char* end = at + count + 1;
        char* point = putDigitsBefore(end, digits, decimals) - 1;
        *point = '.';
        putDigitsBefore(point, digits, count - decimals);
        return end;
    }
    // Below 1: "0." and zeros before the digits.
    if (2 + decimals > exponentFormBytes(count)) return nullptr;
    char* end = at + 2 + decimals;
    std::memset(at, '0', 2 + decimals - count);
    at[1] = '.';
    putDigitsBefore(end, digits, count);
    return end;
}

}  // namespace

char* putReal(char* at, double value) {
    if (value == 0.0) {
        if (std::signbit(value)) *at++ = '-';
        *at++ = '0';
        return at;
    }
    Decimal decimal{};
    const double magnitude = std::fabs(value);
    if (exactDecimal(magnitude, decimal) || shortDecimal(magnitude, decimal)) {
        char* start = at;
        if (value < 0) *at++ = '-';
        if (char* end = putFixed(at, decimal)) return end;
        at = start;
    }
    return std::to_chars(at, at + kMostRealBytes, value).ptr;
}

}  // namespace dxf_number
