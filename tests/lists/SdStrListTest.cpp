/*
 * Tests the sorted and unsorted string lists and their iterator. Most tests fill a list through
 * insertAll, which calls the virtual Insert, then read it back with an iterator and compare it
 * with a plain vector. The sorted list is checked against small tables and against a stable sort
 * of ten thousand names. The remaining tests cover lookup by index and by text, and an iterator
 * that runs off an end or whose list changes under it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "RaisesInvalidArg.h"
#include "SdSortedStrList.h"
#include "SdStrListIterator.h"
#include "SdUnsortedStrList.h"
#include "Utf16.h"
#include "wcsrt.h"

namespace {

using Strings = std::vector<std::wstring>;

// Takes the CStringList base, so one helper serves both kinds of list.
Strings contents(const CStringList& list) {
    Strings out;
    for (SdStrListIterator it(list); !it.done(); it.next()) out.push_back(it.item().GetString());
    return out;
}

// Starts at the tail and steps back until the iterator runs off the head, which makes done() true
// just as running off the tail does.
Strings reversed(const CStringList& list) {
    Strings out;
    SdStrListIterator it(list);
    for (it.toLast(); !it.done(); it.previous()) out.push_back(it.item().GetString());
    return out;
}

// Insert is called through the base reference, so the list's own class decides whether a string is
// sorted in or appended.
void insertAll(SdStrList& list, const Strings& strings) {
    for (const std::wstring& s : strings) list.Insert(s.c_str());
}

// An input in insertion order and the order expected afterwards; caseSensitive is handed to the
// list's constructor, where any non-zero value selects the case-sensitive order.
struct SortCase {
    const char* what;
    int caseSensitive;
    Strings input;
    Strings expected;
};

class SortedOrderTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortedOrderTest, InsertKeepsAscendingOrderWithEqualsInInsertionOrder) {
    const SortCase& c = GetParam();
    SdSortedStrList list(c.caseSensitive);
    insertAll(list, c.input);
    EXPECT_EQ(contents(list), c.expected);
}

// "_" lies between the upper- and the lower-case letters: ignoring case puts it
// before "A", as letters compare in lower case. U+10000 is a surrogate pair in
// UTF-16 and so comes before U+E000.
INSTANTIATE_TEST_SUITE_P(
    BothComparisons, SortedOrderTest,
    ::testing::Values(SortCase{"ignoring case",
                               0,
                               {L"beta", L"Alpha", L"alpha", L"Beta"},
                               {L"Alpha", L"alpha", L"beta", L"Beta"}},
                      SortCase{"case-sensitive",
                               1,
                               {L"beta", L"Alpha", L"alpha", L"Beta"},
                               {L"Alpha", L"Beta", L"alpha", L"beta"}},
                      SortCase{"any non-zero value", -7, {L"b", L"B"}, {L"B", L"b"}},
                      SortCase{"lower-case folding", 0, {L"b", L"_", L"A"}, {L"_", L"A", L"b"}},
                      SortCase{"ordinal", 1, {L"b", L"_", L"A"}, {L"A", L"_", L"b"}},
                      SortCase{"duplicates ignoring case",
                               0,
                               {L"KEY", L"b", L"key", L"a", L"Key"},
                               {L"a", L"b", L"KEY", L"key", L"Key"}},
                      SortCase{
                          "empty strings first", 0, {L"a", L"", L"A", L""}, {L"", L"", L"a", L"A"}},
                      SortCase{"UTF-16 code units",
                               1,
                               {L"\uE000", L"\U00010000", L"z"},
                               {L"z", L"\U00010000", L"\uE000"}},
                      SortCase{"prefix first", 0, {L"abc", L"AB", L"a"}, {L"a", L"AB", L"abc"}}),
    [](const ::testing::TestParamInfo<SortCase>& info) {
        // GoogleTest accepts no spaces or punctuation in a parameter name, so each such character
        // becomes an underscore: "any non-zero value" turns into any_non_zero_value.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

// Follows the list through m, then m M, then a m M. The default comparison ignores case, so M
// equals m and goes behind it as the new tail, while a becomes the new head.
TEST(SdSortedStrListTest, InsertReturnsTheNewNodeAndAppendsAfterAnEqualLast) {
    SdSortedStrList list;
    POSITION only = list.Insert(L"m");
    EXPECT_EQ(list.GetHeadPosition(), only);
    EXPECT_EQ(list.GetTailPosition(), only);
    POSITION equal = list.Insert(L"M");
    EXPECT_EQ(list.GetTailPosition(), equal);
    POSITION first = list.Insert(L"a");
    EXPECT_EQ(list.GetHeadPosition(), first);
    // The position returned for M still refers to M after another node has been put in front of
    // it.
    EXPECT_STREQ(list.GetAt(equal), L"M");
    EXPECT_EQ(contents(list), (Strings{L"a", L"m", L"M"}));
}

TEST(SdSortedStrListTest, TenThousandStringsStayInOrder) {
    // Pseudo-random names over a few letters of both cases, so that many
    // compare equal ignoring case and the insertion order of equals shows.
    Strings input;
    // The fixed seed gives the same names in every run, so a failure can be repeated.
    unsigned seed = 12345;
    for (int i = 0; i < 10000; ++i) {
        std::wstring name;
        for (int k = 0; k < 3; ++k) {
            // Unsigned arithmetic wraps by definition, so the overflow here is harmless. The index
            // is taken from the higher bits because the low bits of such a generator repeat in
            // short cycles.
            seed = seed * 1103515245u + 12345u;
            // Three picks from six letters give at most 216 different names, so ten thousand
            // strings must hold many exact duplicates as well.
            name += L"aAbBcC"[(seed >> 16) % 6];
        }
        input.push_back(name);
    }
    for (int caseSensitive : {0, 1}) {
        SdSortedStrList list(caseSensitive);
        insertAll(list, input);
        Strings expected = input;
        // A stable sort leaves equal strings in input order, which is the rule Insert has to keep.
        // An ordinary sort could order key and KEY either way and fail a correct list.
        std::stable_sort(expected.begin(), expected.end(),
                         [caseSensitive](const std::wstring& a, const std::wstring& b) {
                             return caseSensitive ? utf16::compare(a.c_str(), b.c_str(), false) < 0
                                                  : _wcsicmp(a.c_str(), b.c_str()) < 0;
                         });
        ASSERT_EQ(list.GetCount(), 10000);
        EXPECT_EQ(contents(list), expected) << caseSensitive;
        CString last;
        // Indexes count from 0, so 9999 is the last of 10000 entries.
        EXPECT_EQ(list.GetAtIndex(9999, last), 1);
        EXPECT_EQ(std::wstring(last.GetString()), expected.back());
    }
}

TEST(SdUnsortedStrListTest, KeepsInsertionOrderWithDuplicates) {
    SdUnsortedStrList list;
    insertAll(list, {L"b", L"a", L"b", L"B"});
    EXPECT_EQ(contents(list), (Strings{L"b", L"a", L"b", L"B"}));
    // The base list's operations stay available; Insert still appends.
    list.AddHead(L"first");
    // Insert appends even after AddHead has changed the front, and returns the position of the new
    // tail.
    POSITION tail = list.Insert(L"last");
    EXPECT_EQ(list.GetTailPosition(), tail);
    EXPECT_EQ(contents(list), (Strings{L"first", L"b", L"a", L"b", L"B", L"last"}));
}

// The vector owns the lists through base pointers, so their destruction goes through the base
// class and depends on its virtual destructor. The same two strings come out as y, z from the
// sorted list and z, y from the unsorted one.
TEST(SdStrListTest, InsertDispatchesThroughTheBaseAndDeletingThroughItFreesAll) {
    std::vector<std::unique_ptr<SdStrList>> lists;
    lists.push_back(std::make_unique<SdSortedStrList>());
    lists.push_back(std::make_unique<SdUnsortedStrList>());
    for (auto& list : lists) insertAll(*list, {L"z", L"y"});
    EXPECT_EQ(contents(*lists[0]), (Strings{L"y", L"z"}));
    EXPECT_EQ(contents(*lists[1]), (Strings{L"z", L"y"}));
}

TEST(SdStrListTest, GetAtIndexCopiesOnlyInsideTheList) {
    SdUnsortedStrList list;
    insertAll(list, {L"a", L"b", L"c"});
    CString out(L"unchanged");
    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end; the two
    // extremes catch arithmetic on the index that would overflow. A refused index must leave out
    // untouched.
    for (int index : {-1, 3, INT_MIN, INT_MAX}) {
        EXPECT_EQ(list.GetAtIndex(index, out), 0) << index;
        EXPECT_STREQ(out, L"unchanged") << index;
    }
    EXPECT_EQ(list.GetAtIndex(0, out), 1);
    EXPECT_STREQ(out, L"a");
    EXPECT_EQ(list.GetAtIndex(2, out), 1);
    EXPECT_STREQ(out, L"c");
    // An empty list has no valid index, not even 0.
    EXPECT_EQ(SdSortedStrList().GetAtIndex(0, out), 0);
}

// The second argument is the position to search after, and null starts at the head. Passing each
// match back in visits entries 0, 2 and 4 and then yields null.
TEST(SdStrListTest, FindNoCaseWalksMatchesIgnoringCase) {
    SdUnsortedStrList list;
    insertAll(list, {L"Layer", L"other", L"LAYER", L"", L"layer"});
    POSITION first = list.FindNoCase(L"layer", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(list.GetAt(first), L"Layer");
    POSITION second = list.FindNoCase(L"layer", first);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(list.GetAt(second), L"LAYER");
    POSITION third = list.FindNoCase(L"layer", second);
    EXPECT_EQ(third, list.GetTailPosition());
    EXPECT_EQ(list.FindNoCase(L"layer", third), nullptr);
    // The whole string must match: lay is only a prefix of the layer entries.
    EXPECT_EQ(list.FindNoCase(L"lay", nullptr), nullptr);
    // An empty string is a text like any other and finds the empty entry at index 3, whereas a
    // null text finds nothing.
    EXPECT_EQ(list.FindNoCase(L"", nullptr), list.FindIndex(3));
    EXPECT_EQ(list.FindNoCase(nullptr, nullptr), nullptr);
    EXPECT_EQ(SdSortedStrList().FindNoCase(L"x", nullptr), nullptr);
}

// The constructor's flag governs the order only. Case-sensitive ordering puts ABC before abc, and
// the search for aBc still accepts the first of them.
TEST(SdStrListTest, FindNoCaseOfTheSortedListIgnoresCaseEvenWhenOrderingByIt) {
    SdSortedStrList list(1);
    insertAll(list, {L"abc", L"ABC"});
    EXPECT_EQ(list.FindNoCase(L"aBc", nullptr), list.GetHeadPosition());
}

class SdStrListIteratorTest : public ::testing::Test {
  protected:
    void SetUp() override { insertAll(list, {L"one", L"two", L"three"}); }
    SdUnsortedStrList list;
};

TEST_F(SdStrListIteratorTest, WalksForwardsAndBackwards) {
    EXPECT_EQ(contents(list), (Strings{L"one", L"two", L"three"}));
    EXPECT_EQ(reversed(list), (Strings{L"three", L"two", L"one"}));
}

// Stepping past the last entry is allowed once and makes done() true. From there next, previous
// and item each raise, so previous can't be used to climb back onto the list; only toFirst or
// toLast can.
TEST_F(SdStrListIteratorTest, MovingOrReadingOffEitherEndRaisesInvalidArgument) {
    SdStrListIterator it(list);
    it.toLast();
    it.next();
    ASSERT_EQ(it.done(), 1);
    EXPECT_TRUE(raisesInvalidArg([&] { it.next(); }));
    EXPECT_TRUE(raisesInvalidArg([&] { it.previous(); }));
    EXPECT_TRUE(raisesInvalidArg([&] { it.item(); }));
    // The refused calls leave the iterator done, as it was before them.
    EXPECT_EQ(it.done(), 1);
    it.toFirst();
    it.previous();
    ASSERT_EQ(it.done(), 1);
    EXPECT_TRUE(raisesInvalidArg([&] { it.previous(); }));
    it.toFirst();  // recovers after running off
    EXPECT_STREQ(it.item(), L"one");
}

// With no entry to stand on, both construction and toLast leave the iterator done at once.
TEST(SdStrListIteratorEmptyTest, IsDoneAtOnceAndRaisesOnNext) {
    SdSortedStrList list;
    SdStrListIterator it(list);
    EXPECT_EQ(it.done(), 1);
    EXPECT_TRUE(raisesInvalidArg([&] { it.next(); }));
    it.toLast();
    EXPECT_EQ(it.done(), 1);
}

// The iterator stays on its node and reads the neighbours only when it moves. Removing one and
// three and adding four and zero leaves zero, two, four, so next reaches four and two steps back
// reach zero. The node under the iterator itself isn't removed here.
TEST_F(SdStrListIteratorTest, FollowsTheLinksAsTheyAreAtEachStep) {
    SdStrListIterator it(list);
    it.next();  // on "two"
    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetTailPosition());
    list.AddTail(L"four");
    list.AddHead(L"zero");
    EXPECT_STREQ(it.item(), L"two");
    it.next();
    EXPECT_STREQ(it.item(), L"four");
    it.previous();
    it.previous();
    EXPECT_STREQ(it.item(), L"zero");
    // toLast also looks up the current tail, not the one present when the iterator was made.
    it.toLast();
    EXPECT_STREQ(it.item(), L"four");
}

}  // namespace
