/*
 * Lets a caller make a chosen use of a file operation fail with a chosen error; each operation has
 * one countdown, shared by the whole program.
 */
#include "CFileFaults.h"

namespace {

constexpr int kOperations = CFileFaults::remove + 1;

struct ArmedFault {
    long countdown = 0;  // 0: disarmed
    int osError = 0;
};

ArmedFault armed[kOperations];

}  // namespace

void CFileFaults::failAt(Operation operation, long nth, int osError) {
    armed[operation].countdown = nth > 0 ? nth : 0;
    armed[operation].osError = osError;
}

void CFileFaults::reset() {
    for (ArmedFault& fault : armed) fault = ArmedFault();
}

bool CFileFaults::shouldFail(Operation operation, int& osError) {
    ArmedFault& fault = armed[operation];
    // With nth 3, two calls count down to 2 and 1 and pass; the third reaches 0 and fails, which
    // also disarms the fault.
    if (fault.countdown == 0 || --fault.countdown > 0) return false;
    osError = fault.osError;
    return true;
}
