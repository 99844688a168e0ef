/*
 * Tests the copying of resbuf nodes, chains and runs, the search for a chain's tail and the
 * conversion of point arrays to chains. sameNode judges one copied node, and compareCopy uses it
 * to count what a copy has lost when allocations are made to fail. The tests own the chains they
 * build and the copies they receive, and the fixture compares the number of live nodes before and
 * after, so a node that either side forgets fails the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ArxRbOper.h"
#include "FaultLoop.h"
#include "HostHeapCounts.h"
#include "TestChains.h"

namespace tn = test_chains;
using fault_loop::FaultPoint;

namespace {

class CopyTest : public ::testing::Test {
  protected:
    // Counted anew for each test, so only the nodes of this test matter.
    void SetUp() override { nodesBefore = HostHeap::liveNodes(); }
    void TearDown() override {
        // Ends any fault setting here so that it cannot reach the next test.
        FaultSites::reset();
        EXPECT_EQ(HostHeap::liveNodes(), nodesBefore) << "nodes leaked";
    }
    long nodesBefore = 0;
};

// True when copy holds the same code and value as source, payloads in blocks
// of their own.
bool sameNode(const resbuf* source, const resbuf* copy) {
    if (source->restype != copy->restype) return false;
    const ads_u_val& a = source->resval;
    const ads_u_val& b = copy->resval;
    // The data type, not the raw code, tells which member of the union is in use; reading another
    // one would compare meaningless bytes.
    switch (ArxRbOper::dxfCodeToDataType(source->restype)) {
        case RTSHORT:
            return a.rint == b.rint;
        case RTREAL:
            return a.rreal == b.rreal;
        case RTLONG:
            return a.rlong == b.rlong;
        case RTSTR:
        case -4:
            // A null string equals only another null string, and wcscmp must not be given one.
            if (a.rstring == nullptr || b.rstring == nullptr) return a.rstring == b.rstring;
            // Equal text at the same address fails: a shared string would be freed twice, once
            // with each node.
            return a.rstring != b.rstring && std::wcscmp(a.rstring, b.rstring) == 0;
        case RT3DPOINT:
        case RTPOINT:
            // Compares the bytes of all three coordinates, so 0.0 and -0.0 would count as
            // different.
            return std::memcmp(a.rpoint, b.rpoint, sizeof(ads_point)) == 0;
        case RTENAME:
        case RTPICKS:
        case -1:
        case -2:
            return a.rlname[0] == b.rlname[0] && a.rlname[1] == b.rlname[1];
        // This kind is compared by its code alone.
        case -3:
            return true;
        case 1004:
            return a.rbinary.clen == b.rbinary.clen &&
                   (a.rbinary.clen == 0 ||
                    (a.rbinary.buf != b.rbinary.buf &&
                     std::memcmp(a.rbinary.buf, b.rbinary.buf, a.rbinary.clen) == 0));
        default:
            // Types without a case never compare equal, so a new copyable kind needs a case here
            // before it can pass.
            return false;
    }
}

TEST_F(CopyTest, CopiesEveryCopyableKindByValue) {
    resbuf* sources[] = {
        tn::integer(-5),
        tn::real(1040, 2.5),
        tn::longInteger(-70000),
        tn::text(1000, L"text"),
        tn::text(1000, nullptr),
        tn::text(-4, L"<or"),
        tn::point(1010, 1, 2, 3),
        tn::point(RTPOINT, 4, 5, 0),
        tn::point(RT3DPOINT, 6, 7, 8),
        tn::name(330, 0x12AB, 7),
        tn::name(-1, 1, 2),
        tn::name(-2, 3, 4),
        tn::name(RTPICKS, 5, 6),
        tn::node(-3),
        tn::chunk({0x00, 0xAB, 0x7F}),
        tn::chunk({}),
    };
    for (resbuf* source : sources) {
        resbuf* copy = ArxRbOper::duplicateResbufNode(source);
        // Stops the test at the first missing copy, since sameNode reads through the pointer.
        ASSERT_NE(copy, nullptr) << "code " << source->restype;
        EXPECT_TRUE(sameNode(source, copy)) << "code " << source->restype;
        EXPECT_EQ(copy->rbnext, nullptr);
        acutRelRb(copy);
        acutRelRb(source);
    }
}

TEST_F(CopyTest, KindsWithoutACopyGiveNull) {
    // 20, 1020 and 4999 are group codes without a data type; the others stand for themselves as
    // types and have no copy either.
    for (int code :
         std::initializer_list<int>{20, 1020, 5000, RTLB, RTLE, RTNIL, RTT, -5, -6, 4999, 5011}) {
        resbuf* source = tn::node(code);
        EXPECT_EQ(ArxRbOper::duplicateResbufNode(source), nullptr) << "code " << code;
        acutRelRb(source);
    }
    EXPECT_EQ(ArxRbOper::duplicateResbufNode(nullptr), nullptr);
}

TEST_F(CopyTest, ChainCopyLeavesOutWhatCannotBeCopied) {
    // The two nodes without a copy stand between copyable ones, so the copy has to link across the
    // gaps: five nodes in, three out.
    resbuf* source = tn::link(
        {tn::integer(1), tn::node(RTLB), tn::real(1040, 2), tn::node(20), tn::text(1000, L"x")});
    resbuf* copy = ArxRbOper::duplicateResbufChain(source);
    EXPECT_EQ(tn::codesOf(copy), (std::vector<int>{1070, 1040, 1000}));
    EXPECT_EQ(tn::codesOf(source), (std::vector<int>{1070, RTLB, 1040, 20, 1000}));
    acutRelRb(copy);
    acutRelRb(source);

    // With nothing to copy the result is null, not an empty node.
    resbuf* nothingCopyable = tn::link({tn::node(RTLB), tn::node(RTLE)});
    EXPECT_EQ(ArxRbOper::duplicateResbufChain(nothingCopyable), nullptr);
    acutRelRb(nothingCopyable);
    EXPECT_EQ(ArxRbOper::duplicateResbufChain(nullptr), nullptr);
}

// start and end are positions in the source chain, and the run includes both.
struct RunCase {
    const char* name;
    int start;
    int end;
    std::vector<int> copied;  // values of the copied nodes
};

// Nodes hold the values 0 .. 4 in code 1070.
const RunCase kRunCases[] = {
    {"start equals end", 2, 2, {2}},
    {"end is the last node", 1, 4, {1, 2, 3, 4}},
    {"whole chain", 0, 4, {0, 1, 2, 3, 4}},
    {"inner run", 1, 3, {1, 2, 3}},
    {"end before start runs to the end", 3, 1, {3, 4}},
};

TEST_F(CopyTest, RunCopies) {
    resbuf* source =
        tn::link({tn::integer(0), tn::integer(1), tn::integer(2), tn::integer(3), tn::integer(4)});
    // Position and value agree in this chain, so nodes[3] holds 3. In the case from 3 to 1 the
    // copy starts at 3, does not meet node 1 on its way, and ends with the chain as {3, 4}.
    std::vector<resbuf*> nodes = tn::nodesOf(source);
    for (const RunCase& c : kRunCases) {
        resbuf* copy = ArxRbOper::duplicateResbufChain(nodes[c.start], nodes[c.end]);
        std::vector<int> values;
        for (resbuf* node : tn::nodesOf(copy)) values.push_back(node->resval.rint);
        EXPECT_EQ(values, c.copied) << c.name;
        if (copy != nullptr) acutRelRb(copy);
    }
    // A null at either end gives no copy at all; a null end does not mean "up to the last node".
    EXPECT_EQ(ArxRbOper::duplicateResbufChain(nodes[0], nullptr), nullptr);
    EXPECT_EQ(ArxRbOper::duplicateResbufChain(nullptr, nodes[0]), nullptr);
    acutRelRb(source);
}

TEST_F(CopyTest, TailOfChain) {
    EXPECT_EQ(ArxRbOper::tailOfResbufChain(nullptr), nullptr);
    resbuf* one = tn::node(1070);
    EXPECT_EQ(ArxRbOper::tailOfResbufChain(one), one);
    resbuf* last = tn::node(1040);
    // Makes one chain of 1070, 1000 and 1040, so the release of its head below frees the three
    // nodes together.
    one->rbnext = tn::link({tn::node(1000), last});
    EXPECT_EQ(ArxRbOper::tailOfResbufChain(one), last);
    acutRelRb(one);
}

using PointArray = AcArray<AcGePoint3d, AcArrayMemCopyReallocator<AcGePoint3d>>;

PointArray threePoints() {
    PointArray points;
    points.append(AcGePoint3d(1, 2, 3));
    points.append(AcGePoint3d(4, 5, 6));
    points.append(AcGePoint3d(-7, 8.5, 0));
    return points;
}

// An empty array gives null, the form an empty chain has throughout these tests.
TEST_F(CopyTest, PointArrayBecomesRt3dPointNodesInOrder) {
    EXPECT_EQ(ArxRbOper::ptArrayToResbuf(PointArray()), nullptr);
    PointArray points = threePoints();
    resbuf* chain = ArxRbOper::ptArrayToResbuf(points);
    std::vector<resbuf*> nodes = tn::nodesOf(chain);
    // Must hold before the loop, which indexes three nodes.
    ASSERT_EQ(nodes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nodes[i]->restype, RT3DPOINT);
        EXPECT_EQ(AcGePoint3d(nodes[i]->resval.rpoint[0], nodes[i]->resval.rpoint[1],
                              nodes[i]->resval.rpoint[2]),
                  points[i]);
    }
    acutRelRb(chain);
}

// How a copy differs from its source: nodes left out, and string nodes whose
// string could not be copied. The source's codes must all differ.
struct Difference {
    // Source nodes that have no counterpart in the copy.
    size_t missing = 0;
    size_t nullStrings = 0;
    bool faithful = true;  // every other node equal and in order
};

// Walks both sequences in step and finds the partner of a copied node by its code. With sources
// 1000, 1040, 1004 and a copy of 1000, 1004, the second copied node skips 1040, counts it as
// missing and then pairs with 1004. Two equal codes in the source could be paired wrongly, hence
// the rule above.
Difference compareCopy(const std::vector<resbuf*>& sources, resbuf* copy) {
    Difference difference;
    size_t next = 0;
    for (resbuf* node : tn::nodesOf(copy)) {
        while (next < sources.size() && sources[next]->restype != node->restype) {
            ++difference.missing;
            ++next;
        }
        // The sources ran out: the copy holds a node that is not in the source or stands out of
        // order.
        if (next == sources.size()) {
            difference.faithful = false;
            return difference;
        }
        if (!sameNode(sources[next], node)) {
            // Tells a string that was lost from one that was copied wrongly; only the first is an
            // accepted loss.
            bool lostString = ArxRbOper::dxfCodeToDataType(node->restype) == RTSTR &&
                              node->resval.rstring == nullptr;
            if (lostString)
                ++difference.nullStrings;
            else
                difference.faithful = false;
        }
        ++next;
    }
    // Sources after the last pair are missing too: with six sources and five paired, one is added.
    difference.missing += sources.size() - next;
    return difference;
}

TEST_F(CopyTest, ChainCopyDropsOnlyWhatEachAllocationFaultLoses) {
    // The six codes differ, as compareCopy needs, and cover payloads with and without blocks of
    // their own.
    tn::Chain source(
        tn::link({tn::text(1000, L"tag"), tn::real(1040, 1.5), tn::chunk({1, 2, 3}),
                  tn::point(1010, 1, 2, 3), tn::text(1003, L"layer"), tn::name(330, 9)}));
    std::vector<resbuf*> sources = tn::nodesOf(source.get());
    std::wstring before = tn::describe(source.get());
    resbuf* third = sources[2];
    struct Operation {
        const char* what;
        std::function<resbuf*()> copy;
        size_t copied;  // nodes a copy with no fault holds
    };
    const Operation operations[] = {
        {"whole chain", [&] { return ArxRbOper::duplicateResbufChain(source.get()); }, 6},
        {"run", [&] { return ArxRbOper::duplicateResbufChain(source.get(), third); }, 3},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.what);
        // The nodes a faultless copy would hold: the first six, or the first three for the run
        // ending at third.
        std::vector<resbuf*> expected(sources.begin(), sources.begin() + operation.copied);
        fault_loop::walk("alloc", [&](FaultPoint& point) {
            tn::Chain copy(point.run(operation.copy));
            Difference difference = compareCopy(expected, copy.get());
            EXPECT_TRUE(difference.faithful);
            size_t lost = difference.missing + difference.nullStrings;
            if (point.mode() == FaultSites::Mode::once) {
                // A single fault costs either a whole node or just its string, and each counts as
                // one loss. In the other mode more than one may be lost, so there only the
                // presence of a loss is checked.
                EXPECT_EQ(lost, point.faulted() ? 1u : 0u);
            } else {
                EXPECT_EQ(lost > 0, point.faulted());
            }
            // A failed allocation must not have altered the source either.
            EXPECT_EQ(tn::describe(source.get()), before);
        });
    }
}

TEST_F(CopyTest, PointArrayIsAllOrNothingUnderEachAllocationFault) {
    PointArray points = threePoints();
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        tn::Chain chain(point.run([&] { return ArxRbOper::ptArrayToResbuf(points); }));
        // Nodes already built when a later allocation fails must be freed, or the fixture reports
        // them as leaked.
        EXPECT_EQ(tn::nodesOf(chain.get()).size(), point.faulted() ? 0u : 3u);
    });
}

}  // namespace
