/*
 * Checks the fault countdown that other tests use to make a chosen call fail. failAt arms a site
 * or a family of sites, shouldFail counts a call and says whether it fails, and fired lists the
 * failures so far. This state is global and shared between threads, so the fixture resets it after
 * each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FaultSites.h"

namespace {

class FaultSitesTest : public ::testing::Test {
  protected:
    // Without this, an arm or a recorded failure would carry over into the next test.
    void TearDown() override { FaultSites::reset(); }

    // Asks site count times; the calls that failed, counted from 1.
    static std::vector<int> failingCalls(const char* site, int count) {
        std::vector<int> failing;
        // Asking goes on after a failure, so the list shows both a failure that fails to stop and
        // one that comes too early.
        for (int call = 1; call <= count; ++call) {
            if (FaultSites::shouldFail(site)) failing.push_back(call);
        }
        return failing;
    }
};

TEST_F(FaultSitesTest, OnceFailsOnlyTheNthCall) {
    FaultSites::failAt("file.write", 3);
    EXPECT_EQ(failingCalls("file.write", 6), (std::vector<int>{3}));
}

TEST_F(FaultSitesTest, FromThenOnFailsTheNthAndEveryLaterCall) {
    FaultSites::failAt("file.write", 2, FaultSites::Mode::fromThenOn);
    EXPECT_EQ(failingCalls("file.write", 4), (std::vector<int>{2, 3, 4}));
}

TEST_F(FaultSitesTest, AFamilyCountsTheCallsOfEverySiteBelowIt) {
    // Only names that continue with a dot after alloc.host count towards the 3: node is the first,
    // string the second and block the third. The two names outside the family must not advance the
    // count.
    FaultSites::failAt("alloc.host", 3);
    EXPECT_FALSE(FaultSites::shouldFail("alloc.host.node"));
    EXPECT_FALSE(FaultSites::shouldFail("alloc.crt.wcsdup"));  // not in the family
    EXPECT_FALSE(FaultSites::shouldFail("alloc.hostile"));     // a longer name, not below it
    EXPECT_FALSE(FaultSites::shouldFail("alloc.host.string"));
    EXPECT_TRUE(FaultSites::shouldFail("alloc.host.block"));
    ASSERT_EQ(FaultSites::fired().size(), 1u);
    EXPECT_EQ(FaultSites::fired()[0].site, "alloc.host.block");
    // The recorded call is the family's count of 3, although block itself was asked only once.
    EXPECT_EQ(FaultSites::fired()[0].call, 3);
}

TEST_F(FaultSitesTest, TheArmedErrorReachesTheSiteAndArmsCountApart) {
    // Each arm has its own countdown. The first call to db.setName is spared, and the call to
    // db.add in between does not bring its failure nearer.
    FaultSites::failAt("db.add", 1, FaultSites::Mode::once, 7);
    FaultSites::failAt("db.setName", 2, FaultSites::Mode::once, 9);
    int error = 0;
    EXPECT_FALSE(FaultSites::shouldFail("db.setName", &error));
    EXPECT_TRUE(FaultSites::shouldFail("db.add", &error));
    EXPECT_EQ(error, 7);
    EXPECT_TRUE(FaultSites::shouldFail("db.setName", &error));
    EXPECT_EQ(error, 9);
    // The arm on db.add has fired once and is spent.
    EXPECT_FALSE(FaultSites::shouldFail("db.add", &error));
}

TEST_F(FaultSitesTest, ResetDisarmsAndForgets) {
    EXPECT_FALSE(FaultSites::anyFired());
    EXPECT_FALSE(FaultSites::anyArmed());
    FaultSites::failAt("shell.execute", 1, FaultSites::Mode::fromThenOn);
    EXPECT_TRUE(FaultSites::anyArmed());
    EXPECT_TRUE(FaultSites::shouldFail("shell.execute"));
    EXPECT_TRUE(FaultSites::anyFired());
    FaultSites::reset();
    EXPECT_FALSE(FaultSites::anyFired());
    EXPECT_FALSE(FaultSites::anyArmed());
    // The arm was to fail from then on, so only the reset can explain that this call passes.
    EXPECT_FALSE(FaultSites::shouldFail("shell.execute"));
    FaultSites::failAt("shell.execute", 0);  // arms nothing
    EXPECT_FALSE(FaultSites::anyArmed());
    EXPECT_FALSE(FaultSites::shouldFail("shell.execute"));
}

// Threads that ask at once count every call once: the armed call fails on
// one of them, once, and so does each call after it from then on.
TEST_F(FaultSitesTest, CallsFromSeveralThreadsAtOnceAreEachCountedOnce) {
    constexpr int kThreads = 4;
    constexpr int kCalls = 20000;
    // 4 threads of 20000 calls make 80000 in all.
    constexpr long kTotal = long{kThreads} * kCalls;
    struct Case {
        FaultSites::Mode mode;
        long nth;
        long failing;
    };
    // Both cases depend on an exact total. The once case arms call 80000, the very last, so one
    // lost count would leave it unreached. The other fails calls 79901 to 80000, which are 100,
    // and a lost count would give fewer.
    const Case cases[] = {
        {FaultSites::Mode::once, kTotal, 1},
        {FaultSites::Mode::fromThenOn, kTotal - 99, 100},
    };
    for (const Case& c : cases) {
        // Drops the arm and the recorded failures of the previous case, which would otherwise add
        // to the size checked below.
        FaultSites::reset();
        FaultSites::failAt("alloc", c.nth, c.mode);
        // Atomic because the threads add to it at the same time.
        std::atomic<long> failed{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&failed] {
                for (int call = 0; call < kCalls; ++call) {
                    if (FaultSites::shouldFail("alloc.new")) ++failed;
                }
            });
        }
        // All threads must have finished before the totals are read.
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(failed.load(), c.failing);
        ASSERT_EQ(FaultSites::fired().size(), static_cast<size_t>(c.failing));
        // The last entry must be the last call counted, so failures are recorded in counting order
        // whichever thread met them.
        EXPECT_EQ(FaultSites::fired().back().call, kTotal);
    }
}

}  // namespace
