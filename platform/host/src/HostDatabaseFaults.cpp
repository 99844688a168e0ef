/*
 * Keeps one pending status per step, eOk meaning none: failNext overwrites it, and take returns it
 * and clears it, so an armed failure is delivered once.
 */
#include "HostDatabaseFaults.h"

namespace {

constexpr int kStepCount = 4;

Acad::ErrorStatus armed[kStepCount] = {Acad::eOk, Acad::eOk, Acad::eOk, Acad::eOk};

}  // namespace

void HostDatabaseFaults::failNext(Step step, Acad::ErrorStatus status) {
    armed[static_cast<int>(step)] = status;
}

void HostDatabaseFaults::reset() {
    for (Acad::ErrorStatus& status : armed) status = Acad::eOk;
}

Acad::ErrorStatus HostDatabaseFaults::take(Step step) {
    Acad::ErrorStatus status = armed[static_cast<int>(step)];
    armed[static_cast<int>(step)] = Acad::eOk;
    return status;
}
