/*
 * Checks a list of untyped pointers: it stores and compares addresses and leaves the pointed-to
 * objects alone. Positions returned by the adding calls serve as handles for GetAt and Find, and a
 * null position ends a walk or raises the invalid-argument error when passed in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CPtrList.h"
#include "RaisesInvalidArg.h"

namespace {

std::vector<void*> forward(const CPtrList& list) {
    std::vector<void*> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNext(pos));
    return out;
}

TEST(CPtrListTest, HoldsPointersWithoutOwningThem) {
    int values[3] = {};
    {
        CPtrList list(2);
        list.AddTail(&values[1]);
        list.AddHead(&values[0]);
        POSITION last = list.AddTail(&values[2]);
        EXPECT_EQ(forward(list), (std::vector<void*>{&values[0], &values[1], &values[2]}));
        EXPECT_EQ(list.GetAt(last), &values[2]);
        EXPECT_EQ(list.RemoveHead(), &values[0]);
    }  // the pointed-to values are untouched by the list's destruction
    EXPECT_EQ(values[0], 0);
}

TEST(CPtrListTest, FindComparesPointersIncludingNull) {
    int a = 0, b = 0;
    CPtrList list;
    POSITION first = list.AddTail(&a);
    list.AddTail(&b);
    POSITION again = list.AddTail(&a);
    // The cast chooses the overload: a bare nullptr would fit both the pointer and the list
    // version.
    POSITION none = list.AddTail(static_cast<void*>(nullptr));
    EXPECT_EQ(list.Find(&a), first);
    // The search begins after the given position, so starting from the first match finds the third
    // node, not itself.
    EXPECT_EQ(list.Find(&a, first), again);
    EXPECT_EQ(list.Find(&a, again), nullptr);
    EXPECT_EQ(list.Find(nullptr), none);
}

TEST(CPtrListTest, AListArgumentIsCopiedNotStoredAsAPointer) {
    int a = 0;
    CPtrList other;
    other.AddTail(&a);
    CPtrList list;
    list.AddTail(&other);                      // copies other's elements
    list.AddHead(static_cast<void*>(&other));  // stores the pointer itself
    EXPECT_EQ(forward(list), (std::vector<void*>{&other, &a}));
}

TEST(CPtrListTest, NullPositionRaisesInvalidArgument) {
    int a = 0;
    CPtrList list;
    list.AddTail(&a);
    EXPECT_TRUE(raisesInvalidArg([&] { list.RemoveAt(nullptr); }));
    EXPECT_TRUE(raisesInvalidArg([&] {
        POSITION pos = nullptr;
        list.GetPrev(pos);
    }));
    // The rejected calls must leave the one node in place.
    EXPECT_EQ(list.GetCount(), 1);
}

}  // namespace
