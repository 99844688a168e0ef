/*
 * Tests a list that owns a chain of resbuf nodes: adding, detaching, removing, appending, handing
 * over and copying. Nodes given to the list belong to it until they are detached or orphaned,
 * after which the test frees them; the fixture's count of live nodes exposes a mistake in either
 * direction. Since the tests see only the head through data(), they check the tail by adding a
 * node and looking where it lands.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ArxDbgRbList.h"
#include "FaultLoop.h"
#include "HostHeapCounts.h"
#include "TestChains.h"

namespace tn = test_chains;
using fault_loop::FaultPoint;

namespace {

class RbListTest : public ::testing::Test {
  protected:
    // Taken before the test builds its lists, which are gone again when TearDown compares.
    void SetUp() override { nodesBefore = HostHeap::liveNodes(); }
    void TearDown() override {
        FaultSites::reset();
        EXPECT_EQ(HostHeap::liveNodes(), nodesBefore) << "nodes leaked";
    }

    // A list of 1070 nodes holding the given values.
    static resbuf* values(std::initializer_list<int16_t> list) {
        // With no values the head stays null, which the list takes as empty.
        resbuf* head = nullptr;
        resbuf* tail = nullptr;
        for (int16_t value : list) {
            resbuf* node = tn::integer(value);
            if (head == nullptr)
                head = node;
            else
                tail->rbnext = node;
            tail = node;
        }
        return head;
    }

    // Reads the integer member of each node, so it suits only lists of integer nodes. The nodes
    // stay in the list.
    static std::vector<int> valuesOf(ArxDbgRbList& list) {
        std::vector<int> result;
        for (resbuf* node : tn::nodesOf(list.data())) result.push_back(node->resval.rint);
        return result;
    }

    // The list's last node, as addTail's effect shows it.
    static resbuf* lastOf(ArxDbgRbList& list) {
        // The probe lands behind the tail, so the node before it is the last one: with 1, 2 and
        // the probe there are three nodes, and index 3 - 2 = 1 holds 2. If the probe is alone, the
        // list was empty and the result is null. The list is changed for a moment, then remove
        // takes the probe out and frees it.
        resbuf* probe = tn::node(0);
        list.addTail(probe);
        std::vector<resbuf*> nodes = tn::nodesOf(list.data());
        resbuf* last = nodes.size() > 1 ? nodes[nodes.size() - 2] : nullptr;
        list.remove(probe);
        return last;
    }

    long nodesBefore = 0;
};

TEST_F(RbListTest, EmptyLists) {
    ArxDbgRbList defaulted;
    ArxDbgRbList fromNull(nullptr);
    // Both ways of making an empty list must behave alike: what hands out nodes gives null, and
    // what removes them does nothing.
    for (ArxDbgRbList* list : {&defaulted, &fromNull}) {
        EXPECT_TRUE(list->isEmpty());
        EXPECT_EQ(list->length(), 0);
        EXPECT_EQ(list->data(), nullptr);
        EXPECT_EQ(list->orphanData(), nullptr);
        EXPECT_EQ(list->detachHead(), nullptr);
        EXPECT_EQ(list->detachTail(), nullptr);
        list->removeHead();
        list->removeTail();
        list->removeAll();
        EXPECT_TRUE(list->isEmpty());
    }
}

TEST_F(RbListTest, AddingAtEitherEnd) {
    ArxDbgRbList list;
    resbuf* only = tn::integer(2);
    list.addHead(only);
    EXPECT_EQ(list.data(), only);
    // Taking the only node out must clear both ends. The same node is then added again, and a tail
    // still pointing at it would link the node to itself.
    EXPECT_EQ(list.detachTail(), only);
    list.addTail(only);
    list.addHead(tn::integer(1));
    list.addTail(tn::integer(3));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.length(), 3);
}

TEST_F(RbListTest, ChainTakenOverFindsItsTail) {
    ArxDbgRbList list(values({1, 2, 3}));
    // The constructor was given only the head, so this lands behind 3 only if the list has found
    // the end of the chain itself.
    list.addTail(tn::integer(4));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3, 4}));
    // The four nodes held so far must be freed by this call, as nothing else refers to them; a
    // miss would show in the leak check.
    list.adoptData(values({7, 8}));
    list.addTail(tn::integer(9));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{7, 8, 9}));
    list.adoptData(nullptr);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(RbListTest, DetachTailMovesTheTailBack) {
    ArxDbgRbList list(values({1, 2, 3}));
    // Kept as a pointer so that the checks below are about this very node and not one of equal
    // value.
    resbuf* middle = list.data()->rbnext;
    resbuf* last = list.detachTail();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->resval.rint, 3);
    EXPECT_EQ(last->rbnext, nullptr);
    // The link to the detached node must be cut, or the list would still reach a node it no longer
    // owns.
    EXPECT_EQ(middle->rbnext, nullptr);
    EXPECT_EQ(lastOf(list), middle);
    acutRelRb(last);
}

TEST_F(RbListTest, DetachOfNodesNotInTheList) {
    ArxDbgRbList list(values({1, 2}));
    resbuf* stranger = tn::integer(9);
    EXPECT_EQ(list.detach(stranger), nullptr);
    EXPECT_EQ(list.detach(nullptr), nullptr);
    EXPECT_EQ(list.detach(stranger, stranger), nullptr);
    // The read in the next line and the release at the end hold only if remove leaves a node it
    // does not find alone.
    list.remove(stranger);  // stays the caller's
    EXPECT_EQ(stranger->resval.rint, 9);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2}));
    acutRelRb(stranger);
}

struct RunCase {
    const char* name;
    int first;
    int last;
    std::vector<int> detached;
    std::vector<int> left;
    // Checked apart from the values, since the nodes left can be right while the stored tail still
    // points into the detached run.
    int tailValue;  // value of the list's last node afterwards, -1 for none
};

// The runs touch neither end, only the head, only the tail, or both, because each needs different
// links repaired. Detaching 2 to 4, for instance, leaves 0 and 1, and the tail must move back to
// 1.
const RunCase kRunCases[] = {
    {"one inner node", 2, 2, {2}, {0, 1, 3, 4}, 4},  {"head run", 0, 1, {0, 1}, {2, 3, 4}, 4},
    {"run to the tail", 2, 4, {2, 3, 4}, {0, 1}, 1}, {"the tail alone", 4, 4, {4}, {0, 1, 2, 3}, 3},
    {"everything", 0, 4, {0, 1, 2, 3, 4}, {}, -1},
};

TEST_F(RbListTest, DetachRuns) {
    for (const RunCase& c : kRunCases) {
        ArxDbgRbList list(values({0, 1, 2, 3, 4}));
        std::vector<resbuf*> nodes = tn::nodesOf(list.data());
        resbuf* run = list.detach(nodes[c.first], nodes[c.last]);
        EXPECT_EQ(run, nodes[c.first]) << c.name;
        // The second list takes ownership of the run and frees it. Its values also show that the
        // run was cut off at its end: for the head run, a link left in place would give 0 to 4
        // instead of 0 and 1.
        ArxDbgRbList detached(run);
        EXPECT_EQ(valuesOf(detached), c.detached) << c.name;
        EXPECT_EQ(valuesOf(list), c.left) << c.name;
        resbuf* last = lastOf(list);
        EXPECT_EQ(last ? last->resval.rint : -1, c.tailValue) << c.name;
    }
}

TEST_F(RbListTest, RemoveFreesTheNode) {
    ArxDbgRbList list(values({1, 2, 3}));
    list.remove(list.data()->rbnext);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 3}));
    list.removeHead();
    list.removeTail();
    EXPECT_TRUE(list.isEmpty());
    // Compared while the list still exists, so the nodes were freed by the three removals and not
    // by the destructor.
    EXPECT_EQ(HostHeap::liveNodes(), nodesBefore);
}

TEST_F(RbListTest, AppendMovesEveryNode) {
    ArxDbgRbList list;
    ArxDbgRbList empty;
    list.append(empty);
    EXPECT_TRUE(list.isEmpty());

    ArxDbgRbList other(values({1, 2}));
    list.append(other);
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2}));

    // If other still kept its old tail, this node would be linked behind node 2, which now belongs
    // to list.
    other.addTail(tn::integer(3));  // the emptied list is usable again
    list.append(other);
    // Follows 3 only if append moved the tail of list as well.
    list.addTail(tn::integer(4));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3, 4}));
    list.append(empty);
    EXPECT_EQ(list.length(), 4);
}

TEST_F(RbListTest, OrphanHandsTheChainOver) {
    ArxDbgRbList list(values({1, 2}));
    resbuf* chain = list.orphanData();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(tn::nodesOf(chain).size(), 2u);
    // The chain is the caller's now; a list that still held it would free it a second time.
    acutRelRb(chain);
}

TEST_F(RbListTest, CopiesAreDeepAndIndependent) {
    ArxDbgRbList source(values({1, 2}));
    ArxDbgRbList copy(source);
    EXPECT_EQ(valuesOf(copy), (std::vector<int>{1, 2}));
    // Equal values at another address: the copy has nodes of its own, so the addition below leaves
    // the source at two.
    EXPECT_NE(copy.data(), source.data());
    copy.addTail(tn::integer(3));
    EXPECT_EQ(source.length(), 2);

    ArxDbgRbList target(values({9, 9, 9}));
    target = source;  // the old chain is freed: the leak check sees it
    EXPECT_EQ(valuesOf(target), (std::vector<int>{1, 2}));
    // Through the reference the list is assigned to itself. Freeing the old chain before copying
    // it would lose both nodes here.
    ArxDbgRbList& same = target;
    target = same;  // assignment to itself
    EXPECT_EQ(valuesOf(target), (std::vector<int>{1, 2}));

    ArxDbgRbList empty;
    // Assigning an empty list must still free the two nodes the target holds.
    target = empty;
    EXPECT_TRUE(target.isEmpty());
    ArxDbgRbList otherEmpty;
    otherEmpty = empty;
    EXPECT_TRUE(otherEmpty.isEmpty());
}

// A list after a copy that lost nodes is still whole: its tail is its last
// node.
void expectWellFormed(ArxDbgRbList& list) {
    // The count is taken from the head and the probe is added at the tail, so it grows by one only
    // when both belong to the same chain. detachTail then gives the probe back, and the list is
    // left as it was.
    std::vector<resbuf*> nodes = tn::nodesOf(list.data());
    resbuf* probe = tn::integer(99);
    list.addTail(probe);
    EXPECT_EQ(tn::nodesOf(list.data()).size(), nodes.size() + 1);
    EXPECT_EQ(list.detachTail(), probe);
    acutRelRb(probe);
}

TEST_F(RbListTest, CopiesUnderEachAllocationFaultLoseOnlyWhatFailedAndStayWellFormed) {
    // The middle node has a buffer besides the node itself. Losing either is expected to drop the
    // whole node, so one fault leaves two nodes of three.
    ArxDbgRbList source(tn::link({tn::integer(1), tn::chunk({1, 2, 3}), tn::integer(3)}));
    std::wstring before = tn::describe(source.data());
    auto check = [&](FaultPoint& point, ArxDbgRbList& copy) {
        size_t held = tn::nodesOf(copy.data()).size();
        if (point.mode() == FaultSites::Mode::once) {
            EXPECT_EQ(held, point.faulted() ? 2u : 3u);
        } else {
            // In the other mode more than one node may be lost, so only a loss as such is tied to
            // the fault.
            EXPECT_EQ(held < 3u, point.faulted());
        }
        expectWellFormed(copy);
        EXPECT_EQ(tn::describe(source.data()), before);
    };
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        // The optional lets the copy be constructed inside point.run and still be there for the
        // check. Reading it afterwards relies on the constructor finishing even when an allocation
        // fails.
        std::optional<ArxDbgRbList> copy;
        point.run([&] { copy.emplace(source); });
        check(point, *copy);
    });
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        // Starts with nodes of its own, so the assignment also has an old chain to free while
        // allocations fail.
        ArxDbgRbList target(values({7, 8}));
        point.run([&] { target = source; });
        check(point, target);
    });
}

TEST_F(RbListTest, AddingMembersAllocateNothing) {
    using Add = void (*)(ArxDbgRbList&, resbuf*);
    // Lambdas without captures convert to plain function pointers, which can be compared below.
    // adoptData must stay at index 3, where the length check looks for it.
    const Add adds[] = {
        [](ArxDbgRbList& list, resbuf* chain) { list.addHead(chain); },
        [](ArxDbgRbList& list, resbuf* chain) { list.addTail(chain); },
        [](ArxDbgRbList& list, resbuf* chain) {
            // append empties other, so its destructor has nothing left to free.
            ArxDbgRbList other(chain);
            list.append(other);
        },
        [](ArxDbgRbList& list, resbuf* chain) { list.adoptData(chain); },
    };
    for (Add add : adds) {
        EXPECT_EQ(fault_loop::walk("alloc",
                                   [&](FaultPoint& point) {
                                       // The list and the node are made outside point.run, so that
                                       // only the adding itself is put to the test.
                                       ArxDbgRbList list(values({1, 2}));
                                       resbuf* node = tn::integer(3);
                                       point.run([&] { add(list, node); });
                                       // adoptData replaces the two nodes by the one given,
                                       // leaving 1; the other three add it to them, giving 3.
                                       EXPECT_EQ(list.length(), add == adds[3] ? 1 : 3);
                                   }),
                  0);
    }
}

TEST_F(RbListTest, NullNodesAreIgnoredByBothEnds) {
    ArxDbgRbList list(values({1, 2}));
    list.addHead(nullptr);
    list.addTail(nullptr);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2}));
    list.addTail(tn::integer(3));  // the tail is still the last node
    list.addHead(tn::integer(0));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 1, 2, 3}));
    ArxDbgRbList empty;
    empty.addTail(nullptr);
    empty.addHead(nullptr);
    EXPECT_TRUE(empty.isEmpty());
    // After the ignored nulls the empty list must still take its first node as both head and tail.
    empty.addTail(tn::integer(5));
    EXPECT_EQ(valuesOf(empty), (std::vector<int>{5}));
}

}  // namespace
