/*
 * Exercises the host's own result-buffer nodes, strings and printf: allocation, release of a
 * linked chain, injected allocation failures and the output sink. The fixture records the live
 * node and block counts before each test and compares them afterwards, so a test has to release
 * what it allocates even when it only checks a status.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FaultSites.h"
#include "HostCommandLine.h"
#include "HostHeapCounts.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

class ResultBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        nodesBefore = HostHeap::liveNodes();
        blocksBefore = HostHeap::livePooledBlocks();
    }
    void TearDown() override {
        // Faults and sink are process-wide, so they are cleared here for the next test. The printf
        // test's sink writes to a local string that no longer exists by now.
        FaultSites::reset();
        HostCommandLine::resetSink();
        EXPECT_EQ(HostHeap::liveNodes(), nodesBefore) << "nodes leaked";
        EXPECT_EQ(HostHeap::livePooledBlocks(), blocksBefore) << "host blocks leaked";
    }
    long nodesBefore = 0;
    long blocksBefore = 0;
};

TEST_F(ResultBufferTest, NewNodeIsUnlinkedAndZeroed) {
    resbuf* node = acutNewRb(1071);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->restype, 1071);
    EXPECT_EQ(node->rbnext, nullptr);
    EXPECT_EQ(node->resval.rlong, 0);
    acutRelRb(node);
}

TEST_F(ResultBufferTest, ReleaseFreesTheWholeChainWithItsPayloads) {
    // Strings from the host and the C runtime, and a malloc chunk, all owned by
    // the nodes: the fixture and the sanitizer build report any of them left
    // behind.
    resbuf* text = acutNewRb(1000);
    ASSERT_EQ(acutNewString(L"tag", text->resval.rstring), Acad::eOk);
    resbuf* copied = acutNewRb(RTSTR);
    copied->resval.rstring = _wcsdup(L"value");
    resbuf* chunk = acutNewRb(1004);
    chunk->resval.rbinary.clen = 4;
    chunk->resval.rbinary.buf = static_cast<char*>(std::malloc(4));
    resbuf* name = acutNewRb(330);  // a name, not a pointer to free
    name->resval.rlname[0] = 0x1234;
    // Linked by hand so that releasing the head alone has to reach all four nodes, each with a
    // different kind of payload.
    text->rbnext = copied;
    copied->rbnext = chunk;
    chunk->rbnext = name;
    EXPECT_EQ(HostHeap::liveNodes(), nodesBefore + 4);
    EXPECT_EQ(acutRelRb(text), RTNORM);
}

TEST_F(ResultBufferTest, ReleaseOfNullIsAnError) {
    EXPECT_EQ(acutRelRb(nullptr), RTERROR);
}

TEST_F(ResultBufferTest, NewStringOfNullLeavesTheDestinationNull) {
    wchar_t* dest = nullptr;
    EXPECT_EQ(acutNewString(nullptr, dest), Acad::eNullPtr);
    EXPECT_EQ(dest, nullptr);
}

TEST_F(ResultBufferTest, DelBufferFreesAndClears) {
    wchar_t* text = nullptr;
    ASSERT_EQ(acutNewString(L"abc", text), Acad::eOk);
    acutDelBuffer(text);
    EXPECT_EQ(text, nullptr);
}

TEST_F(ResultBufferTest, FaultCountdownFailsTheNthAllocationOnce) {
    FaultSites::failAt("alloc", 2);
    // Allocation 1 is this node, allocation 2 is the string and fails, allocation 3 succeeds
    // because the fault fires once.
    resbuf* first = acutNewRb(1070);
    wchar_t* text = nullptr;
    EXPECT_EQ(acutNewString(L"x", text), Acad::eOutOfMemory);
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(FaultSites::anyFired());
    resbuf* third = acutNewRb(1070);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(third, nullptr);
    acutRelRb(first);
    acutRelRb(third);
}

TEST_F(ResultBufferTest, PersistentFaultFailsEveryLaterAllocation) {
    FaultSites::failAt("alloc", 1, FaultSites::Mode::fromThenOn);
    EXPECT_EQ(acutNewRb(1070), nullptr);
    EXPECT_EQ(acutNewRb(1070), nullptr);
    wchar_t* copy = nullptr;
    EXPECT_EQ(acutNewString(L"x", copy), Acad::eOutOfMemory);
    EXPECT_EQ(copy, nullptr);
    // The fault stays armed until reset, so without this the last allocation would fail like the
    // three before it.
    FaultSites::reset();
    resbuf* node = acutNewRb(1070);
    EXPECT_NE(node, nullptr);
    acutRelRb(node);
}

TEST_F(ResultBufferTest, PrintfFormatsWithWideStringsIntoTheSink) {
    std::wstring out;
    HostCommandLine::setSink([&out](const std::wstring& text) { out += text; });
    // The return value counts the characters written: "(wide . 7)" has 10.
    EXPECT_EQ(acutPrintf(L"(%s . %d)", L"wide", 7), 10);
    // The "%d" arrives as an argument, not as the format, so it must come out unchanged.
    acutPrintf(L"%s", L"100%d verbatim");
    EXPECT_EQ(out, L"(wide . 7)100%d verbatim");
}

}  // namespace
