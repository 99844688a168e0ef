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

size_t trailingZeros(uint64_t digits) {
    size_t zeros = 0;
    for (; digits != 0 && digits % 10 == 0; digits /= 10) ++zeros;
    return zeros;
}

// The bytes of the exponent form of a number of count significant digits,
// its sign aside: "d.ddde+NN", or "de+NN" for a single digit.
size_t exponentFormBytes(size_t count) {
    return count + (count > 1 ? 1 : 0) + kExponentBytes;
}

// Writes decimal in the fixed form, when that is no longer than the exponent
// form; null when it is longer, which the general form then writes.
char* putFixed(char* at, Decimal decimal) {
    char digits[24];
    const auto length = static_cast<size_t>(
        std::to_chars(digits, digits + sizeof digits, decimal.digits).ptr - digits);
    const auto decimals = static_cast<size_t>(decimal.decimals);
    if (decimals == 0) {
        if (length > exponentFormBytes(length - trailingZeros(decimal.digits))) return nullptr;
        std::memcpy(at, digits, length);
        return at + length;
    }
    if (length > decimals) {
        // 1 or more: the fixed form is one byte longer than the digits, the
        // exponent form at least two.
        const size_t whole = length - decimals;
        std::memcpy(at, digits, whole);
        at[whole] = '.';
        std::memcpy(at + whole + 1, digits + whole, decimals);
        return at + length + 1;
    }
    // Below 1: "0." and zeros before the digits.
    if (2 + decimals > exponentFormBytes(length)) return nullptr;
    *at++ = '0';
    *at++ = '.';
    std::memset(at, '0', decimals - length);
    at += decimals - length;
    std::memcpy(at, digits, length);
    return at + length;
}

}  // namespace

char* putReal(char* at, double value) {
    if (value == 0.0) {
        if (std::signbit(value)) *at++ = '-';
        *at++ = '0';
        return at;
    }
    Decimal decimal{};
    if (shortDecimal(std::fabs(value), decimal)) {
        char* start = at;
        if (value < 0) *at++ = '-';
        if (char* end = putFixed(at, decimal)) return end;
        at = start;
    }
    return std::to_chars(at, at + kMostRealBytes, value).ptr;
}

}  // namespace dxf_number
