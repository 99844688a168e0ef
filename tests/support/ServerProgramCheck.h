#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Ends a stand-in server's program after the last test of the program that
// used it, and fails when it is still running then: no test program leaves
// one behind. stop lets the server's program end and says whether it did
// (see ExcelStandIn::stop).
class ServerProgramCheck : public ::testing::Environment {
  public:
    ServerProgramCheck(std::string server, bool (*stop)())
        : server_(std::move(server)), stop_(stop) {}

    void TearDown() override { EXPECT_TRUE(stop_()) << server_ << "'s program is still running"; }

  private:
    std::string server_;
    bool (*stop_)();
};
