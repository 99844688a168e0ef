/*
 * Packs what is known of a node code into one byte: the kind of value a node keeps, the kind a
 * drawing file stores, and whether xdata takes the code. The ranges below are the single source:
 * the compiler expands them into a byte per code for the inline look-up in the header, and a code
 * outside that span has the same ranges searched at run time. Counting xdata bytes stands apart
 * and works from the payload kind alone.
 */
#include "HostCodes.h"

#include <algorithm>
#include <cstdint>

#include "HostLimits.h"
#include "resbuf.h"

namespace host_codes {
namespace {

struct CodeRule {
    int first;
    int last;
    Payload payload;
    FileValue file;
};

// Ranges are inclusive; a code in none keeps Payload::kOther and is a string
// in a file. Only the rows of codes xdata takes (host_limits::kXdataCodes)
// name the plain kinds of a node: the host reads them nowhere else. A file
// stores a point as a real per axis, each under its own code.
constexpr CodeRule kCodeRules[] = {
    {0, 9, Payload::kString, FileValue::kText},
    {10, 59, Payload::kOther, FileValue::kReal},
    {60, 79, Payload::kOther, FileValue::kInt16},
    {90, 99, Payload::kOther, FileValue::kInt32},
    {100, 102, Payload::kString, FileValue::kText},
    {105, 105, Payload::kString, FileValue::kText},
    {110, 112, Payload::kString, FileValue::kReal},
    {113, 149, Payload::kOther, FileValue::kReal},
    {160, 169, Payload::kOther, FileValue::kInt64},
    {170, 179, Payload::kOther, FileValue::kInt16},
    {210, 239, Payload::kOther, FileValue::kReal},
    {270, 289, Payload::kOther, FileValue::kInt16},
    {290, 299, Payload::kOther, FileValue::kFlag},
    {300, 309, Payload::kString, FileValue::kText},
    {310, 319, Payload::kOther, FileValue::kChunk},
    {370, 389, Payload::kOther, FileValue::kInt16},
    {400, 409, Payload::kOther, FileValue::kInt16},
    {410, 419, Payload::kString, FileValue::kText},
    {420, 429, Payload::kOther, FileValue::kInt32},
    {440, 459, Payload::kOther, FileValue::kInt32},
    {460, 469, Payload::kOther, FileValue::kReal},
    {999, 999, Payload::kString, FileValue::kText},
    {1000, 1003, Payload::kString, FileValue::kText},
    {kBinaryChunk, kBinaryChunk, Payload::kChunk, FileValue::kChunk},
    {1005, 1005, Payload::kString, FileValue::kText},
    {1006, 1009, Payload::kString, FileValue::kText},
    {1010, 1013, Payload::kPoint, FileValue::kReal},
    {1014, 1039, Payload::kOther, FileValue::kReal},
    {1040, 1042, Payload::kReal, FileValue::kReal},
    {1043, 1059, Payload::kOther, FileValue::kReal},
    {1060, 1069, Payload::kOther, FileValue::kInt16},
    {1070, 1070, Payload::kShort, FileValue::kInt16},
    {1071, 1071, Payload::kLong, FileValue::kInt32},
    {-4, -4, Payload::kString, FileValue::kText},
    {RTSTR, RTSTR, Payload::kString, FileValue::kText},
};

constexpr int kRuleCount = static_cast<int>(sizeof(kCodeRules) / sizeof(kCodeRules[0]));

using detail::kFileShift;
using detail::kPayloadBits;
using detail::kXdataBit;
// Tests the last enumerator, 6 against a mask of 7, so a kind added after kLong must take its
// place here.
static_assert(static_cast<int>(Payload::kLong) <= kPayloadBits, "a payload fits its bits");
// Four bits lie between the payload and the xdata bit, so values up to 15 fit; kChunk, 6, shifts
// to 48.
static_assert((static_cast<int>(FileValue::kChunk) << kFileShift) < kXdataBit,
              "a file's value fits below the xdata bit");

// The first row that holds the code decides. Code 62 gives 0 | 2 << 3 = 16; code 1070 gives 5 | 16
// = 21, plus 128 when xdata takes it.
constexpr uint8_t packedByRanges(int code) {
    for (int i = 0; i < kRuleCount; ++i) {
        const CodeRule& rule = kCodeRules[i];
        if (code >= rule.first && code <= rule.last) {
            return static_cast<uint8_t>(static_cast<uint8_t>(rule.payload) |
                                        (static_cast<uint8_t>(rule.file) << kFileShift) |
                                        (host_limits::isXdataCode(code) ? kXdataBit : 0));
        }
    }
    // Both kinds here are 0, so a code in a gap, such as 85, packs to 0 with the xdata bit clear.
    return static_cast<uint8_t>(static_cast<uint8_t>(Payload::kOther) |
                                (static_cast<uint8_t>(FileValue::kText) << kFileShift));
}

// Whether every code xdata takes has a kind of value in the table.
constexpr bool xdataCodesHaveValues() {
    for (const host_limits::CodeRange& range : host_limits::kXdataCodes) {
        for (int code = range.first; code <= range.last; ++code) {
            // Fails for a code with no row as well as for one whose row says kOther; xdataBytes
            // would count either as 0 bytes.
            if ((packedByRanges(code) & kPayloadBits) == static_cast<uint8_t>(Payload::kOther)) {
                return false;
            }
        }
    }
    return true;
}

static_assert(xdataCodesHaveValues(), "each code xdata takes has its kind of value in the table");

constexpr detail::ResolvedRules resolvedRules() {
    detail::ResolvedRules resolved{};
    for (int code = detail::kFirstResolved; code <= detail::kLastResolved; ++code) {
        // The index is shifted so that code -4 lands at 0 and code 1000 at 1004; ruleOf subtracts
        // the same base.
        resolved.rule[code - detail::kFirstResolved] = packedByRanges(code);
    }
    return resolved;
}

}  // namespace

namespace detail {

// Made at compile time, from the ranges above.
const ResolvedRules kResolved = resolvedRules();

// Reached from ruleOf for codes outside the resolved span. Code -5, for one, wraps to the largest
// unsigned offset and so comes here.
uint8_t ruleByRanges(int code) {
    return packedByRanges(code);
}

}  // namespace detail

long xdataBytes(Payload payload, long length) {
    constexpr long kCodeBytes = 2;
    switch (payload) {
        case Payload::kString:
            // A string of 5 units counts 2 + 2 + 10 = 14 bytes, an empty one 4.
            return kCodeBytes + 2 + 2 * length;
        case Payload::kChunk:
            // A negative length counts as an empty chunk, 3 bytes; a chunk of 10 counts 13.
            return kCodeBytes + 1 + std::max<long>(0, length);
        case Payload::kPoint:
            // Three doubles of 8 bytes, whatever length says; 26 with the code.
            return kCodeBytes + 24;
        case Payload::kReal:
            return kCodeBytes + 8;
        case Payload::kShort:
            return kCodeBytes + 2;
        case Payload::kLong:
            return kCodeBytes + 4;
        case Payload::kOther:
            // Leaves the switch for the 0 below, so such a node adds nothing, not even its code's
            // 2 bytes.
            break;
    }
    return 0;
}

}  // namespace host_codes
