#pragma once

#include <cstddef>

// The host's limits on an object's xdata, as setXData applies them and the
// rule checks (XdataRuleBreak) report them.
namespace host_limits {

// Bytes one object's xdata holds at most, as acdbXdSize counts them.
constexpr long kMaxXdataBytes = 16384;
// UTF-16 code units a 1000 string of xdata holds at most.
constexpr size_t kMaxXdataStringUnits = 255;

// The codes xdata takes, as inclusive ranges in increasing order.
struct CodeRange {
    int first;
    int last;
};
constexpr CodeRange kXdataCodes[] = {{1000, 1005}, {1010, 1013}, {1040, 1042}, {1070, 1071}};
constexpr int kLastXdataCode = kXdataCodes[sizeof kXdataCodes / sizeof kXdataCodes[0] - 1].last;

constexpr bool isXdataCode(int code) {
    for (const CodeRange& range : kXdataCodes) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}

}  // namespace host_limits
