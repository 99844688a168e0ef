#include <gtest/gtest.h>

#include "ArxRbOper.h"

namespace {

struct Span {
    int first;
    int last;
};

struct TypeGroup {
    int dataType;
    std::vector<Span> codes;
};

// The group codes of each data type, gathered by type rather than in the order
// in which the classification tests them.
const std::vector<TypeGroup> kTypeGroups = {
    {RTSTR,
     {{0, 9},
      {100, 102},
      {105, 105},
      {110, 112},
      {300, 309},
      {410, 419},
      {999, 1003},
      {1005, 1009}}},
    {RT3DPOINT, {{10, 17}, {210, 219}, {1010, 1013}}},
    {RTREAL, {{38, 59}, {140, 149}, {1038, 1059}}},
    {RTSHORT, {{60, 79}, {170, 179}, {270, 299}, {370, 389}, {400, 409}, {1060, 1070}}},
    {RTLONG, {{90, 99}, {1071, 1071}}},
    {RTENAME, {{310, 369}, {390, 399}}},
    {1004, {{1004, 1004}}},
    {RTNONE,
     {{18, 37},
      {80, 89},
      {103, 104},
      {106, 109},
      {113, 139},
      {150, 169},
      {180, 209},
      {220, 269},
      {420, 998},
      {1014, 1037},
      {1072, 4999}}},
};

// Every code from 0 to 4999 must belong to exactly one group, or the table
// above is wrong before the module is.
TEST(DataTypeTest, ReferenceTableCoversEveryGroupCodeOnce) {
    std::vector<int> owners(5000, 0);
    for (const TypeGroup& group : kTypeGroups) {
        for (const Span& span : group.codes) {
            for (int code = span.first; code <= span.last; ++code) ++owners[code];
        }
    }
    for (int code = 0; code < 5000; ++code) EXPECT_EQ(owners[code], 1) << "code " << code;
}

TEST(DataTypeTest, EveryCodeFromMinusTenTo5030) {
    std::vector<int> expected(5041, 0);  // index: code + 10
    for (int code = -10; code < 0; ++code) expected[code + 10] = code;
    for (int code = 5000; code <= 5030; ++code) expected[code + 10] = code;
    for (const TypeGroup& group : kTypeGroups) {
        for (const Span& span : group.codes) {
            for (int code = span.first; code <= span.last; ++code) {
                expected[code + 10] = group.dataType;
            }
        }
    }
    for (int code = -10; code <= 5030; ++code) {
        EXPECT_EQ(ArxRbOper::dxfCodeToDataType(code), expected[code + 10]) << "code " << code;
    }
}

TEST(DataTypeTest, CodesOutsideSixteenBitsStillGetADefinedType) {
    EXPECT_EQ(ArxRbOper::dxfCodeToDataType(-32768), -32768);
    EXPECT_EQ(ArxRbOper::dxfCodeToDataType(32767), 32767);
}

}  // namespace
