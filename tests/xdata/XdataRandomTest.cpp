/*
 * Feeds runXdataHarness inputs of 0 to 400 random bytes, and an empty input; an empty answer means
 * that no rule was broken.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "XdataHarness.h"

namespace {

TEST(XdataRandomTest, RandomChainsKeepEveryRule) {
    // With the fixed seed, a failing round fails again on the next run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> length(0, 400);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> input(length(random));
        for (uint8_t& b : input) b = static_cast<uint8_t>(byte(random));
        std::string failure = runXdataHarness(input.data(), input.size());
        ASSERT_EQ(failure, "") << "round " << round;
    }
}

TEST(XdataRandomTest, EmptyInputIsAnEmptyStore) {
    EXPECT_EQ(runXdataHarness(nullptr, 0), "");
}

}  // namespace
