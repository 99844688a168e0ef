#include "HostCodes.h"

#include <algorithm>
#include <cstdint>

#include "resbuf.h"

namespace host_codes {
namespace {

struct CodeRule {
    int first;
    int last;
    Payload payload;
    bool xdata;  // accepted in an object's xdata
};

// Ranges are inclusive; a code in none keeps Payload::kOther and is refused
// in xdata. Only the xdata rows name the plain kinds: the host reads them
// nowhere else.
constexpr CodeRule kCodeRules[] = {
    {0, 9, Payload::kString, false},
    {100, 102, Payload::kString, false},
    {105, 105, Payload::kString, false},
    {110, 112, Payload::kString, false},
    {300, 309, Payload::kString, false},
    {410, 419, Payload::kString, false},
    {999, 999, Payload::kString, false},
    {1000, 1003, Payload::kString, true},
    {kBinaryChunk, kBinaryChunk, Payload::kChunk, true},
    {1005, 1005, Payload::kString, true},
    {1006, 1009, Payload::kString, false},
    {1010, 1013, Payload::kPoint, true},
    {1040, 1042, Payload::kReal, true},
    {1070, 1070, Payload::kShort, true},
    {1071, 1071, Payload::kLong, true},
    {-4, -4, Payload::kString, false},
    {RTSTR, RTSTR, Payload::kString, false},
};

constexpr int kRuleCount = static_cast<int>(sizeof(kCodeRules) / sizeof(kCodeRules[0]));

// A code's rule in one byte: its payload, and whether xdata accepts it.
constexpr uint8_t kXdataBit = 0x80;

constexpr uint8_t packedByRanges(int code) {
    for (int i = 0; i < kRuleCount; ++i) {
        const CodeRule& rule = kCodeRules[i];
        if (code >= rule.first && code <= rule.last) {
            return static_cast<uint8_t>(static_cast<uint8_t>(rule.payload) |
                                        (rule.xdata ? kXdataBit : 0));
        }
    }
    return static_cast<uint8_t>(Payload::kOther);
}

// Every node of a chain asks: the rules above resolved for the codes up to
// the last xdata code, so that these take one look-up.
constexpr int kFirstResolved = -4;
constexpr int kLastResolved = 1071;

struct ResolvedRules {
    uint8_t packed[kLastResolved - kFirstResolved + 1];

    constexpr ResolvedRules() : packed() {
        for (int code = kFirstResolved; code <= kLastResolved; ++code) {
            packed[code - kFirstResolved] = packedByRanges(code);
        }
    }
};

constexpr ResolvedRules kResolved;

uint8_t packedRuleOf(int code) {
    unsigned offset = static_cast<unsigned>(code) - static_cast<unsigned>(kFirstResolved);
    return offset <= static_cast<unsigned>(kLastResolved - kFirstResolved)
               ? kResolved.packed[offset]
               : packedByRanges(code);
}

}  // namespace

Payload payloadOf(int code) {
    return static_cast<Payload>(packedRuleOf(code) & ~kXdataBit);
}

bool isXdataCode(int code) {
    return (packedRuleOf(code) & kXdataBit) != 0;
}

long xdataBytes(Payload payload, long length) {
    constexpr long kCodeBytes = 2;
    switch (payload) {
        case Payload::kString:
            return kCodeBytes + 2 + 2 * length;
        case Payload::kChunk:
            return kCodeBytes + 1 + std::max<long>(0, length);
        case Payload::kPoint:
            return kCodeBytes + 24;
        case Payload::kReal:
            return kCodeBytes + 8;
        case Payload::kShort:
            return kCodeBytes + 2;
        case Payload::kLong:
            return kCodeBytes + 4;
        case Payload::kOther:
            break;
    }
    return 0;
}

}  // namespace host_codes
