/*
 * Checks that the object returned by scopeExit runs its action a single time at scope end, whether
 * by falling through, return or throw, and not after release().
 */
#include <gtest/gtest.h>

#include "ScopeGuard.h"

namespace {

TEST(ScopeGuardTest, RunsItsActionOnceOnEveryWayOutOfTheScope) {
    int runs = 0;
    {
        auto guard = scopeExit([&] { ++runs; });
    }
    EXPECT_EQ(runs, 1);
    auto leaveEarly = [&](bool early) {
        auto guard = scopeExit([&] { ++runs; });
        if (early) return;
        ++runs;
    };
    leaveEarly(true);
    EXPECT_EQ(runs, 2);
    // Adds two, the body's increment and the guard's: 2 becomes 4.
    leaveEarly(false);
    EXPECT_EQ(runs, 4);
    try {
        auto guard = scopeExit([&] { ++runs; });
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(runs, 5);
}

TEST(ScopeGuardTest, ReleaseCancelsTheAction) {
    int runs = 0;
    {
        auto guard = scopeExit([&] { ++runs; });
        guard.release();
    }
    EXPECT_EQ(runs, 0);
}

}  // namespace
