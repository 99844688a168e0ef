/*
 * Counts allocations down to an injected failure.
 */
#include "AllocationFaults.h"

namespace {
long countdown = 0;  // 0: disarmed
bool persistentFault = false;
bool faultFired = false;
}  // namespace

void AllocationFaults::failAt(long nth, bool persistent) {
    countdown = nth > 0 ? nth : 0;
    persistentFault = persistent;
    faultFired = false;
}

void AllocationFaults::reset() {
    failAt(0);
}

bool AllocationFaults::shouldFail() {
    if (faultFired && persistentFault) return true;
    if (countdown == 0) return false;
    // After failAt(3) two calls pass and the third reaches 0 and fails; unless persistent, later
    // calls find the countdown disarmed.
    if (--countdown > 0) return false;
    faultFired = true;
    return true;
}

bool AllocationFaults::fired() {
    return faultFired;
}
