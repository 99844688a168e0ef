/*
 * Checks a linked list of strings whose nodes are allocated in blocks: adding, inserting, finding
 * and removing, and that positions stay valid while other nodes come and go. The helpers forward
 * and backward copy the list into a vector from either end, and comparing both directions tests
 * the next and the previous links separately. The fixture's list uses small blocks, while the
 * block tests build their own lists with other sizes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CStringList.h"
#include "RaisesInvalidArg.h"

namespace {

using Strings = std::vector<std::wstring>;

Strings forward(const CStringList& list) {
    Strings out;
    // GetNext returns the current element and moves pos on, becoming null after the tail, so the
    // loop needs no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back(list.GetNext(pos).GetString());
    return out;
}

Strings backward(const CStringList& list) {
    Strings out;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        out.push_back(list.GetPrev(pos).GetString());
    return out;
}

// Small blocks, so that every test crosses block boundaries.
class CStringListTest : public ::testing::Test {
  protected:
    CStringList list{3};
};

TEST_F(CStringListTest, AddsAtBothEndsAndWalksBothWays) {
    list.AddTail(L"b");
    list.AddHead(L"a");
    list.AddTail(CString(L"c"));
    EXPECT_EQ(forward(list), (Strings{L"a", L"b", L"c"}));
    EXPECT_EQ(backward(list), (Strings{L"c", L"b", L"a"}));
    EXPECT_STREQ(list.GetHead(), L"a");
    EXPECT_STREQ(list.GetTail(), L"c");
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_FALSE(list.IsEmpty());
}

TEST_F(CStringListTest, InsertsBeforeAndAfterAPosition) {
    POSITION b = list.AddTail(L"b");
    POSITION a = list.InsertBefore(b, L"a");
    POSITION c = list.InsertAfter(b, L"c");
    list.InsertBefore(a, L"<");  // new head
    list.InsertAfter(c, L">");   // new tail
    // With a null position, InsertBefore adds at the head and InsertAfter adds at the tail.
    list.InsertBefore(nullptr, L"head");
    list.InsertAfter(nullptr, L"tail");
    EXPECT_EQ(forward(list), (Strings{L"head", L"<", L"a", L"b", L"c", L">", L"tail"}));
    EXPECT_EQ(backward(list), (Strings{L"tail", L">", L"c", L"b", L"a", L"<", L"head"}));
    EXPECT_STREQ(list.GetAt(a), L"a");
}

TEST_F(CStringListTest, InsertWithANullPositionIntoAnEmptyListMakesTheOnlyNode) {
    POSITION only = list.InsertAfter(nullptr, L"x");
    EXPECT_EQ(list.GetHeadPosition(), only);
    EXPECT_EQ(list.GetTailPosition(), only);
    // Empties the list so that InsertBefore also meets the case where the new node must become
    // both head and tail.
    list.RemoveAll();
    only = list.InsertBefore(nullptr, L"y");
    EXPECT_EQ(list.GetHeadPosition(), only);
    EXPECT_EQ(list.GetTailPosition(), only);
}

TEST_F(CStringListTest, PositionsSurviveInsertsAndRemovalsElsewhere) {
    std::vector<POSITION> kept;
    for (int i = 0; i < 20; ++i) {
        POSITION pos = list.AddTail(std::to_wstring(i).c_str());
        if (i % 4 == 0) kept.push_back(pos);  // 0, 4, 8, 12, 16
    }
    // Remove every node but the kept ones, then fill the freed slots again.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos past the node before RemoveAt frees it. Removing first would leave pos
        // on a dead node.
        POSITION here = pos;
        int value = std::stoi(list.GetNext(pos).GetString());
        if (value % 4 != 0) list.RemoveAt(here);
    }
    // The positions were taken before 15 of the 20 nodes were removed and must still lead to their
    // own nodes.
    for (POSITION pos : kept) list.InsertAfter(pos, L"+");
    list.AddHead(L"first");
    EXPECT_EQ(forward(list),
              (Strings{L"first", L"0", L"+", L"4", L"+", L"8", L"+", L"12", L"+", L"16", L"+"}));
    EXPECT_STREQ(list.GetAt(kept[2]), L"8");
    // GetPrev steps pos back by one each time: from "8" to the "+" inserted after "4", then to "4"
    // itself, which is kept[1].
    POSITION pos = kept[2];
    list.GetPrev(pos);
    EXPECT_STREQ(list.GetAt(pos), L"+");
    list.GetPrev(pos);
    EXPECT_EQ(pos, kept[1]);
}

TEST_F(CStringListTest, FindIndexWalksFromTheHeadWithinTheCount) {
    list.AddTail(L"a");
    POSITION b = list.AddTail(L"b");
    EXPECT_EQ(list.FindIndex(0), list.GetHeadPosition());
    EXPECT_EQ(list.FindIndex(1), b);
    // Valid indexes run from 0 to the count less one. With two elements, -1 and 2 both give null
    // rather than an error.
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.FindIndex(2), nullptr);
    EXPECT_EQ(CStringList().FindIndex(0), nullptr);
}

TEST_F(CStringListTest, FindMatchesCaseSensitivelyAfterTheStart) {
    POSITION first = list.AddTail(L"key");
    list.AddTail(L"KEY");
    POSITION second = list.AddTail(L"key");
    EXPECT_EQ(list.Find(L"key"), first);
    // The start position is excluded, so passing the last match gives null instead of finding it
    // again.
    EXPECT_EQ(list.Find(L"key", first), second);
    EXPECT_EQ(list.Find(L"key", second), nullptr);
    EXPECT_EQ(list.Find(L"Key"), nullptr);
}

TEST_F(CStringListTest, RemovesAtEitherEndAndAtAPosition) {
    for (const wchar_t* text : {L"a", L"b", L"c", L"d"}) list.AddTail(text);
    EXPECT_STREQ(list.RemoveHead(), L"a");
    EXPECT_STREQ(list.RemoveTail(), L"d");
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_EQ(forward(list), (Strings{L"c"}));
    list.RemoveAt(list.GetTailPosition());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    // The emptied list gave its blocks back; it works as a new one.
    list.AddTail(L"again");
    EXPECT_EQ(forward(list), (Strings{L"again"}));
}

TEST_F(CStringListTest, SetAtReplacesTheValueInPlace) {
    list.AddTail(L"a");
    POSITION b = list.AddTail(L"b");
    list.AddTail(L"c");
    list.SetAt(b, L"B");
    // GetAt on a non-const list yields the stored string itself, so appending changes the node:
    // "a" becomes "a!".
    list.GetAt(list.GetHeadPosition()) += L"!";
    EXPECT_EQ(forward(list), (Strings{L"a!", L"B", L"c"}));
}

TEST_F(CStringListTest, AddsACopyOfAListAtEitherEndEvenOfItself) {
    CStringList other;
    other.AddTail(L"x");
    other.AddTail(L"y");
    list.AddTail(L"m");
    list.AddHead(&other);
    list.AddTail(&other);
    EXPECT_EQ(forward(list), (Strings{L"x", L"y", L"m", L"x", L"y"}));
    list.RemoveAll();
    list.AddTail(L"a");
    list.AddTail(L"b");
    // Adding a list to itself must copy only the elements present at the start, or the walk would
    // follow its own additions without end. Two elements become four here and eight after the
    // AddHead.
    list.AddTail(&list);
    list.AddHead(&list);
    EXPECT_EQ(forward(list), (Strings{L"a", L"b", L"a", L"b", L"a", L"b", L"a", L"b"}));
    EXPECT_EQ(forward(other), (Strings{L"x", L"y"}));
}

TEST_F(CStringListTest, NullPositionsAndEmptyEndsRaiseInvalidArgument) {
    // Each call is paired with its name so that a failure message tells which one did not raise.
    // The list stays empty throughout, as the first four cases need.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"GetHead", [&] { list.GetHead(); }},
        {"GetTail", [&] { list.GetTail(); }},
        {"RemoveHead", [&] { list.RemoveHead(); }},
        {"RemoveTail", [&] { list.RemoveTail(); }},
        {"GetAt", [&] { list.GetAt(nullptr); }},
        {"SetAt", [&] { list.SetAt(nullptr, L"x"); }},
        {"RemoveAt", [&] { list.RemoveAt(nullptr); }},
        {"GetNext",
         [&] {
             // GetNext updates its argument, so a null position has to be passed as a variable.
             POSITION pos = nullptr;
             list.GetNext(pos);
         }},
        {"GetPrev",
         [&] {
             POSITION pos = nullptr;
             list.GetPrev(pos);
         }},
        {"AddHead(list)", [&] { list.AddHead(static_cast<CStringList*>(nullptr)); }},
        {"AddTail(list)", [&] { list.AddTail(static_cast<CStringList*>(nullptr)); }},
    };
    for (const auto& [name, call] : cases) EXPECT_TRUE(raisesInvalidArg(call)) << name;
    EXPECT_TRUE(list.IsEmpty());
}

TEST(CStringListBlockTest, ANonPositiveBlockSizeStillAllocates) {
    // Two nodes are enough to matter: with a block size of 1 the second one already needs another
    // block.
    for (int blockSize : {0, -5, 1}) {
        CStringList list(blockSize);
        list.AddTail(L"a");
        list.AddTail(L"b");
        EXPECT_EQ(forward(list), (Strings{L"a", L"b"})) << blockSize;
    }
}

TEST(CStringListBlockTest, TenThousandNodesInBlocksOfTenStayLinked) {
    CStringList list;
    for (int i = 0; i < 10000; ++i) list.AddTail(std::to_wstring(i).c_str());
    // Each round steps over one node and removes the one after it: past 0, remove 1, past 2,
    // remove 3. An odd count would end the loop at the null check.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        POSITION here = pos;
        list.GetNext(pos);
        if (pos != nullptr) {
            here = pos;
            list.GetNext(pos);
            list.RemoveAt(here);  // every odd value
        }
    }
    // An assertion, because the index lookup further down relies on 5000 nodes being left.
    ASSERT_EQ(list.GetCount(), 5000);
    int expected = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; expected += 2) {
        ASSERT_EQ(list.GetNext(pos), CString(std::to_wstring(expected).c_str()));
    }
    // Only even values remain, so index 4999 holds 2 * 4999 = 9998.
    EXPECT_STREQ(list.GetAt(list.FindIndex(4999)), L"9998");
    // Reaches the tail through the backward walk, which also passes over all the previous links
    // that the removals had to mend.
    EXPECT_EQ(backward(list).front(), L"9998");
}

}  // namespace
