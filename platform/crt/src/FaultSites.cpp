#include "FaultSites.h"

#include <cstring>
#include <mutex>

namespace {

struct Arm {
    std::string sites;
    long countdown;  // calls left before the fault; 0 once it fired
    FaultSites::Mode mode;
    int error;
    long calls = 0;
};

struct State {
    std::vector<Arm> arms;
    std::vector<FaultSites::Firing> fired;
    // Calls from threads at work at once, while the arms stay as they are,
    // are counted one at a time.
    std::mutex counting;
};

// Whether this thread is at work in shouldFail: another thread's allocations
// meanwhile are counted as ever.
thread_local bool busyHere = false;

// Whether any arm is set, kept apart from the state: a constant-initialised
// flag needs no guard, so the call every allocation makes with nothing armed
// is one load.
bool armed = false;

// Never destroyed, so that stand-ins may ask during static clean-up in any
// order; reachable, so the leak checker does not report it.
State& state() {
    static State* instance = new State;
    return *instance;
}

// True when the armed name is site itself or a family above it.
bool matches(const std::string& armed, const char* site) {
    size_t length = armed.size();
    if (std::strncmp(armed.c_str(), site, length) != 0) return false;
    return site[length] == '\0' || site[length] == '.';
}

// True when this call fails under arm; counts the call.
bool fires(Arm& arm) {
    ++arm.calls;
    if (arm.countdown == 0) return arm.mode == FaultSites::Mode::fromThenOn;
    return --arm.countdown == 0;
}

// The calls of site under every arm. Kept out of shouldFail, so that a call
// with nothing armed (every allocation of every stand-in) does not pay for
// the set-up of this loop.
[[gnu::noinline]] bool armedCallFails(State& current, const char* site, int* error) {
    bool failing = false;
    std::lock_guard<std::mutex> lock(current.counting);
    busyHere = true;
    for (Arm& arm : current.arms) {
        if (!matches(arm.sites, site) || !fires(arm) || failing) continue;
        failing = true;
        current.fired.push_back(FaultSites::Firing{site, arm.calls});
        if (error != nullptr) *error = arm.error;
    }
    busyHere = false;
    return failing;
}

}  // namespace

void FaultSites::failAt(const std::string& sites, long nth, Mode mode, int error) {
    if (nth < 1) return;
    state().arms.push_back(Arm{sites, nth, mode, error});
    armed = true;
}

void FaultSites::reset() {
    state().arms.clear();
    armed = false;
    state().fired.clear();
}

bool FaultSites::shouldFail(const char* site, int* error) {
    return armed && armedCallFails(state(), site, error);
}

bool FaultSites::shouldFail(const std::string& site, int* error) {
    return shouldFail(site.c_str(), error);
}

bool FaultSites::anyArmed() {
    return armed;
}

const std::vector<FaultSites::Firing>& FaultSites::fired() {
    return state().fired;
}

bool FaultSites::anyFired() {
    return !state().fired.empty();
}

bool FaultSites::busy() {
    return busyHere;
}
