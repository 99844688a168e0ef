#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "FaultSites.h"
#include "HostHeapCounts.h"

// Exhaustive fault loops: an operation is run once per fault point of a family
// of sites, failing the 1st, the 2nd, ... call until a run ends with no fault
// fired, first failing that one call only, then that call and every later one.
//
// The family "alloc" takes in every allocation: the host's nodes, strings and
// blocks, the runtime's _wcsdup and blocks, automation strings, and operator
// new of the test program (which throws std::bad_alloc at its armed call), so
// a program that walks it links cadutil_test_faults.
namespace fault_loop {

// Turns the counting of operator new as the fault site alloc.new on or off.
void countNew(bool on);

// One armed run. run() arms the point only around the operation, so that what
// an attempt makes before and checks after is not counted.
class FaultPoint {
  public:
    FaultPoint(std::string sites, long nth, FaultSites::Mode mode)
        : sites_(std::move(sites)), nth_(nth), mode_(mode) {}

    // Calls operation with the point armed and returns what it returns; an
    // exception leaves with the point disarmed.
    template <class Operation>
    auto run(Operation operation) -> decltype(operation()) {
        Armed armed(*this);
        return operation();
    }

    // True when a fault fired during run().
    bool faulted() const { return faulted_; }
    long nth() const { return nth_; }
    FaultSites::Mode mode() const { return mode_; }
    std::string describe() const {
        return sites_ + " call " + std::to_string(nth_) +
               (mode_ == FaultSites::Mode::once ? " failing once" : " failing from then on");
    }

  private:
    struct Armed {
        explicit Armed(FaultPoint& point) : point(point) {
            FaultSites::reset();
            FaultSites::failAt(point.sites_, point.nth_, point.mode_);
            countNew(true);
        }
        ~Armed() {
            countNew(false);
            point.faulted_ = FaultSites::anyFired();
            FaultSites::reset();
        }
        FaultPoint& point;
    };

    std::string sites_;
    long nth_;
    FaultSites::Mode mode_;
    bool faulted_ = false;
};

// Calls attempt(point) for every point of sites in both modes. The attempt
// makes its inputs, calls point.run(operation), checks the outcome against
// point.faulted() and frees what it made; the loop checks that no host node
// and no pooled host block outlives an attempt. Returns the number of fault points of a run (the
// calls of sites that one clean run makes).
template <class Attempt>
long walk(const std::string& sites, Attempt attempt) {
    constexpr long kLimit = 100000;
    long points = 0;
    for (FaultSites::Mode mode : {FaultSites::Mode::once, FaultSites::Mode::fromThenOn}) {
        for (long nth = 1;; ++nth) {
            FaultPoint point(sites, nth, mode);
            SCOPED_TRACE(point.describe());
            long liveBefore = HostHeap::liveNodes();
            long blocksBefore = HostHeap::livePooledBlocks();
            attempt(point);
            EXPECT_EQ(HostHeap::liveNodes(), liveBefore) << "host nodes leaked";
            EXPECT_EQ(HostHeap::livePooledBlocks(), blocksBefore) << "host blocks leaked";
            if (::testing::Test::HasFatalFailure()) return points;
            if (!point.faulted()) {
                points = nth - 1;
                break;
            }
            if (nth == kLimit) {
                ADD_FAILURE() << "no run completed without a fault";
                return points;
            }
        }
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf("[fault points] %s.%s: %ld of %s\n", test->test_suite_name(), test->name(), points,
                sites.c_str());
    return points;
}

}  // namespace fault_loop
