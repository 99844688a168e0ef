/*
 * Checks that dxf_number::putReal writes a double in the same characters as std::to_chars without
 * a format, which is the shortest text that reads back as the same value. One test goes through a
 * fixed list of boundary values, the other through generated ones. Both compare written() with
 * shortest() as text, so NaN can match itself and -0 differs from 0, which comparing doubles would
 * not give.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "dxf/DxfNumber.h"

namespace {

std::string written(double value) {
    char text[dxf_number::kMostRealBytes + 1];
    // The string ends where putReal's result says, so no terminator is relied on.
    return std::string(text, dxf_number::putReal(text, value));
}

std::string shortest(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

double fromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The double a decimal of those digits and decimals reads as.
double decimal(uint64_t digits, int decimals) {
    // Parsing the whole decimal at once rounds only once: 125 and 2 give "125e-2", read as 1.25.
    // Dividing by a power of ten could round twice.
    const std::string text = std::to_string(digits) + "e-" + std::to_string(decimals);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Where the fixed form and the exponent form meet, or the digits run out.
TEST(DxfNumberTest, WritesWhatTheShortestExactFormIs) {
    const double cases[] = {
        0.0,
        -0.0,
        1,
        -1,
        0.5,
        0.25,
        -0.125,
        0.1,
        0.3,
        0.1 + 0.2,
        0.001,
        0.0012,
        0.0001,
        0.00012,
        1e-5,
        99999,
        1e5,
        123456,
        1e6,
        1.2e6,
        1.25e6,
        12e6,
        100000000,
        1e14,
        1e15,
        999999999999999,
        99999999999999.9,
        9007199254740993.0,
        123456789.123,
        0.1234567890123456,
        1.5e-7,
        1e22,
        1e23,
        5e-324,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double value : cases) {
        EXPECT_EQ(written(value), shortest(value)) << shortest(value);
    }
}

// Decimals of every length and scale, their neighbours (which need every
// digit), binary fractions of every length, and doubles of any bits.
TEST(DxfNumberTest, WritesWhatTheShortestExactFormIsForAnyDouble) {
    // The fixed seed repeats the same values on each run.
    std::mt19937_64 random(20270104);
    int wrong = 0;
    auto check = [&](double value) {
        // Mismatches are all counted, but only the first ten are printed.
        if (written(value) != shortest(value) && ++wrong <= 10) {
            ADD_FAILURE() << shortest(value) << " written as " << written(value);
        }
    };
    for (int digits = 1; digits <= 17; ++digits) {
        // Powers up to 1e17 are exact in a double and fit 64 bits; for 3 digits the remainder
        // below is 0 to 999.
        const uint64_t top = static_cast<uint64_t>(std::pow(10.0, digits));
        for (int decimals = 0; decimals <= 20; ++decimals) {
            for (int i = 0; i < 200; ++i) {
                const double value = decimal(random() % top, decimals);
                for (double near :
                     {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
                    check(near);
                    check(-near);
                }
            }
        }
    }
    for (int bits = 1; bits <= 53; ++bits) {
        for (int fraction = 0; fraction <= 20; ++fraction) {
            for (int i = 0; i < 50; ++i) {
                // The shift stays between 11 and 63, and at most 53 bits remain, so the conversion
                // is exact: 5 scaled by -2 gives 1.25.
                const double value =
                    std::ldexp(static_cast<double>(random() >> (64 - bits)), -fraction);
                check(value);
                check(-value);
            }
        }
    }
    // Raw bit patterns also reach subnormals, infinities and NaNs.
    for (int i = 0; i < 100000; ++i) check(fromBits(random()));
    EXPECT_EQ(wrong, 0);
}

}  // namespace
