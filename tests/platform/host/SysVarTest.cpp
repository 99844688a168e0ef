/*
 * Exercises the host's table of system variables through acedGetVar and acedSetVar: types, ranges,
 * read-only flags, string ownership, injected failures and the call log. Each test starts from the
 * initial table and builds its input with small helpers that return nodes by value. The helper
 * nodes live on the stack, so the fixture's leak count covers only what the host or acutNewRb
 * allocates. Tests then look at the stored value directly with HostSysVars::value, apart from what
 * the call returned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "FaultSites.h"
#include "HostHeapCounts.h"
#include "HostSysVars.h"
#include "acedSysVar.h"
#include "acut.h"

namespace {

// The whole node is zeroed first, so a node of type RTSTR without a value holds a null string and
// a point node holds the origin. Tests below use both as they are.
resbuf nodeOf(int16_t type) {
    resbuf node{};
    node.restype = type;
    return node;
}

resbuf shortNode(int16_t value) {
    resbuf node = nodeOf(RTSHORT);
    node.resval.rint = value;
    return node;
}

resbuf realNode(double value) {
    resbuf node = nodeOf(RTREAL);
    node.resval.rreal = value;
    return node;
}

// The node borrows the caller's characters; the cast is there only because rstring is not const.
// Use it as input to acedSetVar, not as the target of a read or of acutRelRb, both of which free
// the string a node holds.
resbuf stringNode(const wchar_t* value) {
    resbuf node = nodeOf(RTSTR);
    node.resval.rstring = const_cast<wchar_t*>(value);
    return node;
}

class SysVarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The table is shared by the whole process, so it is restored on both sides of a test: a
        // value changed here cannot reach another test, nor one changed elsewhere reach this one.
        HostSysVars::reset();
        nodesBefore = HostHeap::liveNodes();
    }
    void TearDown() override {
        FaultSites::reset();
        HostSysVars::reset();
        EXPECT_EQ(HostHeap::liveNodes(), nodesBefore) << "nodes leaked";
    }

    long nodesBefore = 0;
};

struct KnownVariable {
    const wchar_t* name;
    int16_t type;
    bool readOnly;
};

TEST_F(SysVarTest, TheInitialTableReadsEachVariableWithItsType) {
    const KnownVariable known[] = {
        {L"errno", RTSHORT, false},    {L"cmdecho", RTSHORT, false},
        {L"cvport", RTSHORT, false},   {L"filedia", RTSHORT, false},
        {L"snapang", RTREAL, false},   {L"viewdir", RT3DPOINT, true},
        {L"viewsize", RTREAL, true},   {L"users1", RTSTR, false},
        {L"dwgname", RTSTR, true},     {L"lastpoint", RT3DPOINT, false},
        {L"snapunit", RTPOINT, false},
    };
    for (const KnownVariable& variable : known) {
        // The node starts as a short on purpose: the read has to change restype to the variable's
        // own type. It comes from the heap so that acutRelRb also frees the strings read for
        // users1 and dwgname.
        resbuf* value = acutNewRb(RTSHORT);
        ASSERT_EQ(acedGetVar(variable.name, value), RTNORM) << variable.name;
        EXPECT_EQ(value->restype, variable.type) << variable.name;
        // Writing back what was read is refused only for the read-only ones.
        EXPECT_EQ(acedSetVar(variable.name, value), variable.readOnly ? RTREJ : RTNORM)
            << variable.name;
        acutRelRb(value);
    }
}

TEST_F(SysVarTest, NamesMatchIgnoringCase) {
    resbuf one = shortNode(0);
    EXPECT_EQ(acedSetVar(L"CmdEcho", &one), RTNORM);
    EXPECT_EQ(HostSysVars::value(L"cmdecho"), HostSysVarValue(int16_t{0}));
}

TEST_F(SysVarTest, AnUnknownOrNullNameIsAnErrorAndLeavesTheResultUntouched) {
    // A real of 1.5 serves as a marker: if a failed read wrote a type or a value, one of the two
    // checks in the loop would notice.
    resbuf result = realNode(1.5);
    for (const wchar_t* name : {L"nosuchvar", L"", static_cast<const wchar_t*>(nullptr)}) {
        EXPECT_EQ(acedGetVar(name, &result), RTERROR);
        EXPECT_EQ(result.restype, RTREAL);
        EXPECT_EQ(result.resval.rreal, 1.5);
        // The node is a valid value, so the error comes from the name alone. A bad name gives
        // RTERROR, while a bad value for a known name gives RTREJ.
        EXPECT_EQ(acedSetVar(name, &result), RTERROR);
    }
    EXPECT_EQ(acedGetVar(L"cmdecho", nullptr), RTERROR);
}

// One set that must be refused; what is printed when a check fails, to tell the rows apart.
struct RefusedSet {
    const char* what;
    const wchar_t* name;
    resbuf value;
};

// Each row breaks one rule, and the stored value is compared before and after, so a set that
// reports RTREJ but still writes is caught too.
TEST_F(SysVarTest, AValueOfTheWrongTypeOrOutOfRangeIsRefused) {
    resbuf longValue = nodeOf(RTLONG);
    longValue.resval.rlong = 1;
    resbuf nan = nodeOf(RTREAL);
    nan.resval.rreal = std::nan("");
    resbuf infinity = nodeOf(RTREAL);
    infinity.resval.rreal = std::numeric_limits<double>::infinity();
    resbuf nullString = nodeOf(RTSTR);
    // Used in two rows: for snapunit the type is wrong, while for viewdir the type is right and
    // the read-only flag alone causes the refusal.
    resbuf point3d = nodeOf(RT3DPOINT);
    const RefusedSet refused[] = {
        {"real for integer", L"cmdecho", realNode(0.0)},
        {"long for integer", L"cmdecho", longValue},
        {"above the range", L"cmdecho", shortNode(2)},
        {"below the range", L"cvport", shortNode(0)},
        {"integer for real", L"snapang", shortNode(0)},
        {"not a number", L"snapang", nan},
        {"infinity", L"snapang", infinity},
        {"null string", L"users1", nullString},
        {"3D point for 2D", L"snapunit", point3d},
        {"read-only", L"viewdir", point3d},
    };
    for (const RefusedSet& set : refused) {
        HostSysVarValue before = HostSysVars::value(set.name);
        EXPECT_EQ(acedSetVar(set.name, &set.value), RTREJ) << set.what;
        EXPECT_EQ(HostSysVars::value(set.name), before) << set.what;
    }
    EXPECT_EQ(acedSetVar(L"cmdecho", nullptr), RTREJ);
}

TEST_F(SysVarTest, StringsAreCopiedInAndOwnedByTheResultOnTheWayOut) {
    wchar_t text[] = L"abc";
    resbuf value = stringNode(text);
    ASSERT_EQ(acedSetVar(L"users1", &value), RTNORM);
    text[0] = L'x';  // the host kept its own copy
    EXPECT_EQ(HostSysVars::value(L"users1"), HostSysVarValue(std::wstring(L"abc")));

    resbuf* result = acutNewRb(RTSHORT);
    ASSERT_EQ(acedGetVar(L"users1", result), RTNORM);
    ASSERT_EQ(result->restype, RTSTR);
    EXPECT_STREQ(result->resval.rstring, L"abc");
    // A second read into the same node replaces its string; the first one is
    // released (the sanitizer build reports it otherwise), and so is the last
    // one when a number replaces it.
    ASSERT_EQ(acedGetVar(L"dwgname", result), RTNORM);
    EXPECT_STREQ(result->resval.rstring, L"Drawing1.dwg");
    // From here the node holds a number again, so the final release has no string left to free.
    ASSERT_EQ(acedGetVar(L"cmdecho", result), RTNORM);
    EXPECT_EQ(result->restype, RTSHORT);
    acutRelRb(result);
}

TEST_F(SysVarTest, AStringThatCannotBeCopiedFailsTheReadAndLeavesTheResult) {
    // The result is on the stack, so the first allocation after the fault is armed is the one
    // acedGetVar makes for its copy of the string.
    resbuf result = realNode(2.0);
    FaultSites::failAt("alloc", 1);
    EXPECT_EQ(acedGetVar(L"dwgname", &result), RTERROR);
    EXPECT_EQ(result.restype, RTREAL);
    EXPECT_EQ(result.resval.rreal, 2.0);
}

TEST_F(SysVarTest, PointsTravelInRpoint) {
    resbuf point = nodeOf(RTPOINT);
    point.resval.rpoint[0] = 1.0;
    point.resval.rpoint[1] = 2.0;
    ASSERT_EQ(acedSetVar(L"snapunit", &point), RTNORM);
    resbuf result{};
    ASSERT_EQ(acedGetVar(L"viewdir", &result), RTNORM);
    EXPECT_EQ(result.restype, RT3DPOINT);
    EXPECT_EQ(result.resval.rpoint[2], 1.0);
    // Reads a 2D point into the node that still holds the 3D one, so restype has to change along
    // with the coordinates.
    ASSERT_EQ(acedGetVar(L"snapunit", &result), RTNORM);
    EXPECT_EQ(result.restype, RTPOINT);
    EXPECT_EQ(result.resval.rpoint[0], 1.0);
    EXPECT_EQ(result.resval.rpoint[1], 2.0);
}

TEST_F(SysVarTest, AddedVariablesFollowTheirTypeRangeAndReadOnlyFlag) {
    // The arguments are the initial value, the lowest and the highest. Both bounds belong to the
    // range: -10 is accepted below, while 11 is refused and leaves -10 stored.
    EXPECT_TRUE(HostSysVars::addShort(L"testint", 5, -10, 10));
    EXPECT_TRUE(HostSysVars::addReal(L"testreal", 0.5, 0.0, 1.0));
    EXPECT_TRUE(HostSysVars::addString(L"teststr", L"fixed", true));
    // An empty or null name is not added, and false tells the caller so.
    EXPECT_FALSE(HostSysVars::addShort(L"", 0, 0, 0));
    EXPECT_FALSE(HostSysVars::addString(nullptr, L"x"));
    resbuf value = shortNode(-10);
    EXPECT_EQ(acedSetVar(L"testint", &value), RTNORM);
    value = shortNode(11);
    EXPECT_EQ(acedSetVar(L"testint", &value), RTREJ);
    value = realNode(1.5);
    EXPECT_EQ(acedSetVar(L"testreal", &value), RTREJ);
    value = stringNode(L"other");
    EXPECT_EQ(acedSetVar(L"teststr", &value), RTREJ);
    EXPECT_EQ(HostSysVars::value(L"testint"), HostSysVarValue(int16_t{-10}));
    EXPECT_EQ(HostSysVars::value(L"TESTSTR"), HostSysVarValue(std::wstring(L"fixed")));
    // Adding under an existing name (in another case) replaces that variable.
    EXPECT_TRUE(HostSysVars::addReal(L"CMDECHO", 3.0, 0.0, 5.0));
    EXPECT_EQ(HostSysVars::value(L"cmdecho"), HostSysVarValue(3.0));
    // errno too, which the host finds without a search.
    EXPECT_TRUE(HostSysVars::addShort(L"ERRNO", 7, 0, 9));
    // The new range of errno is 0 to 9, so 10 is refused and the read still gives 7. After the
    // reset the same 10 is accepted, which shows that the original range is back as well.
    value = shortNode(10);
    EXPECT_EQ(acedSetVar(L"errno", &value), RTREJ);
    resbuf read{};
    EXPECT_EQ(acedGetVar(L"Errno", &read), RTNORM);
    EXPECT_EQ(read.resval.rint, 7);
    HostSysVars::reset();
    // An added variable is gone after a reset, and value() answers for an unknown name with an
    // empty value. The replaced cmdecho is a short again, not the real 3.0.
    EXPECT_EQ(HostSysVars::value(L"testint"), HostSysVarValue());
    EXPECT_EQ(HostSysVars::value(L"cmdecho"), HostSysVarValue(int16_t{1}));
    EXPECT_EQ(acedSetVar(L"errno", &value), RTNORM);
    EXPECT_EQ(acedGetVar(L"errno", &read), RTNORM);
    EXPECT_EQ(read.resval.rint, 10);
}

TEST_F(SysVarTest, FailedReadsAndSetsChangeNothing) {
    // A site is named after the direction and the variable, and the last argument is the status
    // the failing call returns. Setting filedia fails while reading it still works, as the last
    // line of the test checks.
    FaultSites::failAt("sysvar.set.filedia", 1, FaultSites::Mode::fromThenOn, RTREJ);
    FaultSites::failAt("sysvar.get.snapang", 1, FaultSites::Mode::fromThenOn, RTCAN);
    resbuf value = shortNode(0);
    EXPECT_EQ(acedSetVar(L"filedia", &value), RTREJ);
    EXPECT_EQ(HostSysVars::value(L"filedia"), HostSysVarValue(int16_t{1}));
    resbuf result = shortNode(7);
    EXPECT_EQ(acedGetVar(L"snapang", &result), RTCAN);
    EXPECT_EQ(result.restype, RTSHORT);
    EXPECT_EQ(result.resval.rint, 7);
    // Other variables are not affected.
    EXPECT_EQ(acedSetVar(L"cmdecho", &value), RTNORM);
    EXPECT_EQ(acedGetVar(L"filedia", &result), RTNORM);
}

TEST_F(SysVarTest, NothingIsLoggedUnlessATestRecords) {
    resbuf value = shortNode(0);
    resbuf result{};
    EXPECT_EQ(acedSetVar(L"cmdecho", &value), RTNORM);
    EXPECT_EQ(acedGetVar(L"cmdecho", &result), RTNORM);
    EXPECT_EQ(result.resval.rint, 0);
    // The two calls above succeeded but left no entry, since recording is off until a test asks
    // for it.
    EXPECT_TRUE(HostSysVars::calls().empty());
    HostSysVars::startRecording();
    HostSysVars::reset();  // stops recording too
    EXPECT_EQ(acedGetVar(L"cmdecho", &result), RTNORM);
    EXPECT_TRUE(HostSysVars::calls().empty());
}

TEST_F(SysVarTest, WhileRecordingEveryCallIsLoggedInOrder) {
    resbuf value = shortNode(0);
    resbuf result{};
    // Made before recording starts, so it must be missing from the log, like the cvport read after
    // stopRecording.
    acedGetVar(L"filedia", &result);
    HostSysVars::startRecording();
    acedGetVar(L"cmdecho", &result);
    acedSetVar(L"cmdecho", &value);
    acedGetVar(L"missing", &result);
    acedSetVar(nullptr, &value);
    acedSetVar(L"viewsize", nullptr);
    using Kind = HostSysVarCall::Kind;
    // A get logs the value it read, here the 1 from before the set, and a set logs the value
    // offered, even when it is refused. Where there is no value, the entry holds std::monostate,
    // and a null name is logged as an empty one.
    const HostSysVarCall expected[] = {
        {Kind::get, L"cmdecho", int16_t{1}, RTNORM},
        {Kind::set, L"cmdecho", int16_t{0}, RTNORM},
        {Kind::get, L"missing", std::monostate(), RTERROR},
        {Kind::set, L"", int16_t{0}, RTERROR},
        {Kind::set, L"viewsize", std::monostate(), RTREJ},
    };
    HostSysVars::stopRecording();
    acedGetVar(L"cvport", &result);
    const std::vector<HostSysVarCall>& calls = HostSysVars::calls();
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(calls[i].name, expected[i].name) << i;
        EXPECT_EQ(calls[i].value, expected[i].value) << i;
        EXPECT_EQ(calls[i].status, expected[i].status) << i;
    }
    HostSysVars::clearCalls();
    EXPECT_TRUE(HostSysVars::calls().empty());
    HostSysVars::startRecording();
    acedGetVar(L"cvport", &result);
    HostSysVars::startRecording();  // forgets what was logged
    EXPECT_TRUE(HostSysVars::calls().empty());
}

}  // namespace
