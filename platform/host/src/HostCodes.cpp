#include "HostCodes.h"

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

constexpr int ruleIndexByRanges(int code) {
    for (int i = 0; i < kRuleCount; ++i) {
        if (code >= kCodeRules[i].first && code <= kCodeRules[i].last) return i;
    }
    return -1;
}

// Every node of a chain asks: the rules above resolved for the codes up to
// the last xdata code, so that these take one look-up.
constexpr int kFirstResolved = -4;
constexpr int kLastResolved = 1071;

struct ResolvedRules {
    int8_t index[kLastResolved - kFirstResolved + 1];

    constexpr ResolvedRules() : index() {
        for (int code = kFirstResolved; code <= kLastResolved; ++code) {
            index[code - kFirstResolved] = static_cast<int8_t>(ruleIndexByRanges(code));
        }
    }
};

constexpr ResolvedRules kResolved;

const CodeRule* ruleOf(int code) {
    int index = code >= kFirstResolved && code <= kLastResolved
                    ? kResolved.index[code - kFirstResolved]
                    : ruleIndexByRanges(code);
    return index >= 0 ? &kCodeRules[index] : nullptr;
}

}  // namespace

Payload payloadOf(int code) {
    const CodeRule* rule = ruleOf(code);
    return rule != nullptr ? rule->payload : Payload::kOther;
}

bool isXdataCode(int code) {
    const CodeRule* rule = ruleOf(code);
    return rule != nullptr && rule->xdata;
}

}  // namespace host_codes
