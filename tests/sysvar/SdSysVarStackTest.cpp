/*
 * Checks that SdSysVarStack changes a host system variable for a while and puts its saved value
 * back, on pop or when the stack is destroyed. The tests push through the stack, then read the
 * variable from HostSysVars and compare the recorded set calls, whose order shows the order of
 * restoring. SdSysVarStackTest gives each test a fresh variable table and checks afterwards that
 * no host node outlives it. PushFaultTest builds on that fixture and repeats a push or a pop under
 * fault_loop::walk, which fails one allocation after another. Faults stay armed until
 * FaultSites::reset(), so the fixture clears them first when a test ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "FaultLoop.h"
#include "HostHeapCounts.h"
#include "HostSysVars.h"
#include "SdSysVarStack.h"
#include "acedSysVar.h"

namespace {

using Set = std::pair<std::wstring, HostSysVarValue>;
using Sets = std::vector<Set>;

// Names the 16-bit type, so that a plain literal such as 5 is compared as the short that addShort
// stored and not as an int.
HostSysVarValue shortValue(int16_t value) {
    return value;
}

// Every set the host was asked for since the last clear, in order, whether it
// took it or not.
Sets setsAsked() {
    Sets out;
    for (const HostSysVarCall& call : HostSysVars::calls()) {
        if (call.kind == HostSysVarCall::Kind::set) out.emplace_back(call.name, call.value);
    }
    return out;
}

// "testint" holds 5 and takes any 16-bit value; "other" holds 100.
class SdSysVarStackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HostSysVars::reset();
        HostSysVars::addShort(L"testint", 5, INT16_MIN, INT16_MAX);
        HostSysVars::addShort(L"other", 100, INT16_MIN, INT16_MAX);
        HostSysVars::startRecording();
        // Counted after the table is filled, so that the variables' own nodes belong to the
        // baseline; TearDown compares before it resets the table for the same reason.
        nodesBefore = HostHeap::liveNodes();
    }
    void TearDown() override {
        // Some tests end with a fault still armed; it must not reach the cleanup or the next test.
        FaultSites::reset();
        EXPECT_EQ(HostHeap::liveNodes(), nodesBefore) << "saved values leaked";
        HostSysVars::reset();
    }

    static HostSysVarValue testint() { return HostSysVars::value(L"testint"); }

    long nodesBefore = 0;
};

TEST_F(SdSysVarStackTest, DestructionRestoresNewestFirstSoTheOldestValueStays) {
    {
        SdSysVarStack stack;
        stack.push(L"testint", 1);
        stack.push(L"testint", 2);
        EXPECT_EQ(testint(), shortValue(2));
        // Drops the calls of the two pushes, so that only the destructor's are compared. The first
        // push saved 5 and the second saved 1, hence the sets 1 and then 5; the other order would
        // leave the variable at 1.
        HostSysVars::clearCalls();
    }
    EXPECT_EQ(setsAsked(), (Sets{{L"testint", shortValue(1)}, {L"testint", shortValue(5)}}));
    EXPECT_EQ(testint(), shortValue(5));
}

TEST_F(SdSysVarStackTest, PopRestoresTheNewestSavingOnly) {
    SdSysVarStack stack;
    stack.push(L"testint", 1);
    stack.push(L"testint", 2);
    stack.pop(L"testint");
    EXPECT_EQ(testint(), shortValue(1));
    stack.pop(L"testint");  // the node left on the stack
    EXPECT_EQ(testint(), shortValue(5));
    HostSysVars::clearCalls();
    stack.pop(L"testint");  // none left
    // The whole record is checked, not just setsAsked(), so a pop that finds no saving may not
    // even read the variable.
    EXPECT_TRUE(HostSysVars::calls().empty());
}

TEST_F(SdSysVarStackTest, PopLeavesOtherNamesPushedLater) {
    {
        SdSysVarStack stack;
        stack.push(L"testint", 1);
        stack.push(L"other", 7);
        // The saving of testint lies beneath that of other, so pop has to search past the newest
        // entry and take one out of the middle. The entry for other must survive this, as the
        // destructor still needs it to restore 100.
        stack.pop(L"testint");
        EXPECT_EQ(testint(), shortValue(5));
        EXPECT_EQ(HostSysVars::value(L"other"), shortValue(7));
    }
    EXPECT_EQ(HostSysVars::value(L"other"), shortValue(100));
}

TEST_F(SdSysVarStackTest, PopMatchesNamesCaseSensitively) {
    SdSysVarStack stack;
    stack.push(L"testint", 1);
    HostSysVars::clearCalls();
    // The host would accept this spelling, but the stack compares names exactly: a pop must spell
    // the name as its push did, or the value stays until the stack is destroyed.
    stack.pop(L"TESTINT");
    stack.pop(L"nosuch");
    EXPECT_TRUE(HostSysVars::calls().empty());
    EXPECT_EQ(testint(), shortValue(1));
    stack.pop(L"testint");
    EXPECT_EQ(testint(), shortValue(5));
}

TEST_F(SdSysVarStackTest, TheHostMatchesNamesIgnoringCase) {
    {
        SdSysVarStack stack;
        stack.push(L"TestInt", 9);
        EXPECT_EQ(testint(), shortValue(9));
    }
    EXPECT_EQ(testint(), shortValue(5));
}

TEST_F(SdSysVarStackTest, AnIntegerIsCutToItsLow16Bits) {
    // The low 16 bits are read as a signed number: 70000 - 65536 = 4464, 65535 - 65536 = -1 and
    // 32768 - 65536 = -32768. Each stack ends with its round of the loop, so each case starts from
    // 5 again.
    const std::pair<int, int16_t> cases[] = {{70000, 4464}, {-1, -1}, {65535, -1}, {32768, -32768}};
    for (const auto& [pushed, set] : cases) {
        SdSysVarStack stack;
        stack.push(L"testint", pushed);
        EXPECT_EQ(testint(), shortValue(set)) << pushed;
    }
    EXPECT_EQ(testint(), shortValue(5));
}

struct TypedPush {
    const char* what;
    const wchar_t* name;
    // A callable and not a value, because each entry has to reach a different overload of push.
    std::function<void(SdSysVarStack&)> push;
    HostSysVarValue pushed;
};

TEST_F(SdSysVarStackTest, EachValueTypeIsSetAndThenRestored) {
    HostSysVars::addString(L"users1", L"original");
    const TypedPush pushes[] = {
        {"real", L"snapang", [](SdSysVarStack& s) { s.push(L"snapang", 0.25); }, 0.25},
        {"string", L"users1", [](SdSysVarStack& s) { s.push(L"users1", L"temporary"); },
         std::wstring(L"temporary")},
        {"3D point", L"lastpoint",
         [](SdSysVarStack& s) { s.push(L"lastpoint", AcGePoint3d(1, 2, 3)); },
         AcGePoint3d(1, 2, 3)},
        {"2D point", L"snapunit", [](SdSysVarStack& s) { s.push(L"snapunit", AcGePoint2d(4, 5)); },
         AcGePoint2d(4, 5)},
    };
    for (const TypedPush& typed : pushes) {
        // Read from the host, so that the test does not depend on the values these variables start
        // with.
        HostSysVarValue before = HostSysVars::value(typed.name);
        {
            SdSysVarStack stack;
            typed.push(stack);
            EXPECT_EQ(HostSysVars::value(typed.name), typed.pushed) << typed.what;
        }
        EXPECT_EQ(HostSysVars::value(typed.name), before) << typed.what;
    }
}

TEST_F(SdSysVarStackTest, SavingOnlyChangesNothingAndThePopWritesTheSavedValueBack) {
    SdSysVarStack stack;
    stack.push(L"testint");
    EXPECT_TRUE(setsAsked().empty());
    resbuf changed{};
    changed.restype = RTSHORT;
    changed.resval.rint = 8;
    ASSERT_EQ(acedSetVar(L"testint", &changed), RTNORM);  // something else changes it
    // The set made by acedSetVar is recorded as well; without this it would stand before the pop's
    // in the comparison.
    HostSysVars::clearCalls();
    stack.pop(L"testint");
    EXPECT_EQ(setsAsked(), (Sets{{L"testint", shortValue(5)}}));
    EXPECT_EQ(testint(), shortValue(5));
}

TEST_F(SdSysVarStackTest, AStackWithoutPushesDoesNothingToTheHost) {
    { SdSysVarStack stack; }
    EXPECT_TRUE(HostSysVars::calls().empty());
}

TEST_F(SdSysVarStackTest, AVariableThatCannotBeReadIsNeverChanged) {
    FaultSites::failAt("sysvar.get.testint", 1, FaultSites::Mode::fromThenOn, RTERROR);
    {
        SdSysVarStack stack;
        stack.push(L"testint", 1);
        stack.push(L"nosuchvar", 1);
        stack.push(nullptr, 1);
        stack.push(L"other", 7);  // the stack goes on with the others
        EXPECT_EQ(HostSysVars::value(L"other"), shortValue(7));
        stack.pop(L"testint");
        stack.pop(nullptr);
    }
    // Only other appears, once for its push and once for its restore. A push that cannot read the
    // old value must not set a new one, since nothing could put it back.
    EXPECT_EQ(setsAsked(), (Sets{{L"other", shortValue(7)}, {L"other", shortValue(100)}}));
    EXPECT_EQ(testint(), shortValue(5));
}

TEST_F(SdSysVarStackTest, ARefusedSetDoesNotStopTheStack) {
    {
        SdSysVarStack stack;
        stack.push(L"testint", 1);
        stack.push(L"other", 2);
        stack.push(L"cmdecho", 5);     // out of range: refused, the value stays
        stack.push(L"viewsize", 3.0);  // read-only: refused
        EXPECT_EQ(HostSysVars::value(L"cmdecho"), shortValue(1));
        // Armed only after the pushes, so that setting other to 2 succeeds and the first set to
        // fail is the destructor's.
        FaultSites::failAt("sysvar.set.other", 1, FaultSites::Mode::fromThenOn,
                           RTREJ);  // its restore will be refused
        HostSysVars::clearCalls();
    }
    // Newest first again. The refused pushes of cmdecho and viewsize had already saved 1 and 10.0,
    // so these are written back too, and the refusal for other does not keep testint from being
    // restored.
    EXPECT_EQ(setsAsked(), (Sets{{L"viewsize", 10.0},
                                 {L"cmdecho", shortValue(1)},
                                 {L"other", shortValue(100)},
                                 {L"testint", shortValue(5)}}));
    EXPECT_EQ(HostSysVars::value(L"other"), shortValue(2));
    EXPECT_EQ(testint(), shortValue(5));
}

TEST_F(SdSysVarStackTest, ANullStringIsRefusedAndTheValueKept) {
    HostSysVars::addString(L"users1", L"kept");
    {
        SdSysVarStack stack;
        stack.push(L"users1", static_cast<const wchar_t*>(nullptr));
        EXPECT_EQ(HostSysVars::value(L"users1"), HostSysVarValue(std::wstring(L"kept")));
    }
    EXPECT_EQ(HostSysVars::value(L"users1"), HostSysVarValue(std::wstring(L"kept")));
}

TEST_F(SdSysVarStackTest, WithoutMemoryToSaveIntoTheVariableIsLeftAlone) {
    HostSysVars::addString(L"users1", L"kept");
    {
        SdSysVarStack stack;
        // No FaultPoint is running, so operator new is not counted here and the call numbers cover
        // the other allocations only. A string push makes its node first and its copy second,
        // hence call 2 below.
        FaultSites::failAt("alloc", 1);  // the node to save into
        stack.push(L"testint", 1);
        FaultSites::failAt("alloc", 2);  // the copy of the saved string
        stack.push(L"users1", L"new");
        FaultSites::reset();
    }
    EXPECT_TRUE(setsAsked().empty());
    EXPECT_EQ(testint(), shortValue(5));
    EXPECT_EQ(HostSysVars::value(L"users1"), HostSysVarValue(std::wstring(L"kept")));
}

TEST_F(SdSysVarStackTest, SetVarReportsOnlyWhetherTheHostTookTheValue) {
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = 0;
    EXPECT_EQ(SdSysVarStack::setVar(L"cmdecho", &value), Acad::eOk);
    EXPECT_EQ(SdSysVarStack::setVar(L"nosuchvar", &value), Acad::eInvalidInput);
    // The variable holds a real and the buffer a short.
    EXPECT_EQ(SdSysVarStack::setVar(L"snapang", &value), Acad::eInvalidInput);
    EXPECT_EQ(SdSysVarStack::setVar(L"cmdecho", nullptr), Acad::eInvalidInput);
    // A cancel from the host gives the same result as an unknown name, a wrong type or a null
    // buffer.
    FaultSites::failAt("sysvar.set.cmdecho", 1, FaultSites::Mode::fromThenOn, RTCAN);
    EXPECT_EQ(SdSysVarStack::setVar(L"cmdecho", &value), Acad::eInvalidInput);
}

// Every allocation of a push of each kind, and of the pop that follows, failed
// in turn: the variable holds the pushed value or its own, never anything
// else, and once the stack is gone it holds its own again.
struct PushCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ between cases.
    const char* what;
    const wchar_t* name;
    std::function<void(SdSysVarStack&)> push;
    HostSysVarValue pushed;
};

class PushFaultTest : public SdSysVarStackTest, public ::testing::WithParamInterface<PushCase> {
  protected:
    void SetUp() override {
        SdSysVarStackTest::SetUp();
        resetTable();
    }
    static void resetTable() {
        HostSysVars::reset();
        HostSysVars::addShort(L"testint", 5, INT16_MIN, INT16_MAX);
        // Long enough that a std::wstring has to allocate for it, which gives the walk fault
        // points that a short text would not.
        HostSysVars::addString(L"users1", L"a saved text longer than a short string");
    }
};

// Runs step under point; false when it threw bad_alloc, which only a fault
// may cause.
template <class Step>
bool ranOrThrew(fault_loop::FaultPoint& point, Step step) {
    try {
        point.run(step);
        return true;
    } catch (const std::bad_alloc&) {
        // run() has disarmed the point by the time the exception arrives here, so faulted() is
        // already set.
        EXPECT_TRUE(point.faulted()) << "out of memory with no fault";
        return false;
    }
}

TEST_P(PushFaultTest, PushHoldsTheNewValueOrTheOldAndTheOldComesBack) {
    const PushCase& c = GetParam();
    HostSysVarValue own = HostSysVars::value(c.name);
    // If a push makes three allocations, attempts 1 to 3 each meet a fault and attempt 4 runs
    // clean and must show the pushed value; then the same again with every later call failing too.
    fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
        {
            SdSysVarStack stack;
            bool ran = ranOrThrew(point, [&] { c.push(stack); });
            HostSysVarValue now = HostSysVars::value(c.name);
            if (!point.faulted()) {
                EXPECT_EQ(now, c.pushed);
            } else if (!ran) {
                // An exception may leave push only before the variable is set.
                EXPECT_EQ(now, own);
            } else {
                EXPECT_TRUE(now == c.pushed || now == own);
            }
        }
        // The stack is destroyed after run() has disarmed the point, so its restore meets no fault
        // and must succeed.
        EXPECT_EQ(HostSysVars::value(c.name), own);
    });
}

TEST_P(PushFaultTest, PopPutsTheOldValueBackOrLeavesTheNewOne) {
    const PushCase& c = GetParam();
    HostSysVarValue own = HostSysVars::value(c.name);
    fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
        SdSysVarStack stack;
        // Outside run(), so that the push always succeeds and only the allocations of pop are
        // failed.
        c.push(stack);
        ASSERT_EQ(HostSysVars::value(c.name), c.pushed);
        // Not wrapped in ranOrThrew: a bad_alloc leaving pop fails the test.
        point.run([&] { stack.pop(c.name); });
        HostSysVarValue now = HostSysVars::value(c.name);
        if (!point.faulted()) {
            EXPECT_EQ(now, own);
        } else {
            EXPECT_TRUE(now == c.pushed || now == own);
        }
        stack.pop(c.name);  // nothing left to put back
        // own was read once before the walk; a pushed value left behind would be saved by the next
        // attempt as the variable's own.
        resetTable();       // a pop that could not put the value back
    });
}

// SaveOnly expects 5 because that is what resetTable gives testint: its push sets nothing.
const PushCase kPushes[] = {
    {"SaveOnly", L"testint", [](SdSysVarStack& s) { s.push(L"testint"); }, shortValue(5)},
    {"Integer", L"testint", [](SdSysVarStack& s) { s.push(L"testint", 7); }, shortValue(7)},
    {"Real", L"snapang", [](SdSysVarStack& s) { s.push(L"snapang", 0.5); }, HostSysVarValue(0.5)},
    {"String", L"users1",
     [](SdSysVarStack& s) { s.push(L"users1", L"a pushed text longer than a short string"); },
     HostSysVarValue(std::wstring(L"a pushed text longer than a short string"))},
    {"Point3d", L"lastpoint", [](SdSysVarStack& s) { s.push(L"lastpoint", AcGePoint3d(1, 2, 3)); },
     HostSysVarValue(AcGePoint3d(1, 2, 3))},
    {"Point2d", L"snapunit", [](SdSysVarStack& s) { s.push(L"snapunit", AcGePoint2d(2, 3)); },
     HostSysVarValue(AcGePoint2d(2, 3))},
};

// Runs both PushFaultTest bodies on each of the six entries, twelve tests in all.
INSTANTIATE_TEST_SUITE_P(EveryKind, PushFaultTest, ::testing::ValuesIn(kPushes),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
