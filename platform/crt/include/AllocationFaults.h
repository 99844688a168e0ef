#pragma once

// Fault injection for the allocations of the host and the C runtime stand-ins.
//
// Every counted allocation (host nodes, host strings, host byte blocks and
// _wcsdup) asks shouldFail() first. A test arms the countdown with failAt(n):
// the n-th counted allocation from then on fails, and with persistent set every
// later one fails too. The usual loop raises n from 1 until an operation runs
// with no fault fired (fired() stays false).
class AllocationFaults {
  public:
    static void failAt(long nth, bool persistent = false);
    // Disarms the countdown and forgets whether a fault fired.
    static void reset();
    // True when the allocation being made now must fail.
    static bool shouldFail();
    // True when an armed fault fired since the last failAt or reset.
    static bool fired();
};
