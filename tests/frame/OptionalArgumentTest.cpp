/*
 * Checks that the shared optionalArgument already holds Automation's marker for an omitted
 * argument.
 */
#include <gtest/gtest.h>

#include "OptionalArgument.h"

namespace {

TEST(OptionalArgumentTest, HoldsParamNotFoundWithoutAnyCodeHavingRun) {
    EXPECT_EQ(optionalArgument.vt, VT_ERROR);
    EXPECT_EQ(optionalArgument.scode, DISP_E_PARAMNOTFOUND);
}

}  // namespace
