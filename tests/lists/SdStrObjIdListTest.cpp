/*
 * Tests the list of names paired with object ids, and its iterator. The fixture supplies ids of
 * real database objects; the tests add pairs in sorted order or at either end, then read them back
 * through the iterator or the lookup calls. Case matters differently by operation: the
 * constructor's flag affects only AddAlpha, lookups by name ignore case, and Rename respects it.
 * Lookups report success as 1 and a miss as 0, with the outputs left alone on a miss.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "ObjectIdFixture.h"
#include "RaisesInvalidArg.h"
#include "SdStrObjIdList.h"
#include "SdStrObjIdListIterator.h"
#include "wcsrt.h"

namespace {

using Pair = std::pair<std::wstring, AcDbObjectId>;
using Pairs = std::vector<Pair>;
using Names = std::vector<std::wstring>;

// item fills both outputs at once; each pair is copied out before the next call overwrites them.
Pairs contents(const SdStrObjIdList& list) {
    Pairs out;
    CString name;
    AcDbObjectId id;
    for (SdStrObjIdListIterator it(list); !it.done(); it.next()) {
        it.item(name, id);
        out.emplace_back(name.GetString(), id);
    }
    return out;
}

// For tests that check only the order of the names and not which id goes with which.
Names names(const SdStrObjIdList& list) {
    Names out;
    for (const Pair& pair : contents(list)) out.push_back(pair.first);
    return out;
}

// Three distinct ids, made once the base class's database exists.
class SdStrObjIdListTest : public ObjectIdFixture {
  protected:
    AcDbObjectId a = newId();
    AcDbObjectId b = newId();
    AcDbObjectId c = newId();
};

struct AlphaCase {
    int caseSensitive;
    Names expected;
};

// The insertion order is B, a, A. By character code the capitals come first, giving A, B, a.
// Ignoring case, a and A are equal and keep their insertion order, giving a, A, B.
TEST_F(SdStrObjIdListTest, AddAlphaOrdersByTheChosenComparison) {
    const AlphaCase cases[] = {
        {1, {L"A", L"B", L"a"}},
        {0, {L"a", L"A", L"B"}},
    };
    for (const AlphaCase& alpha : cases) {
        SdStrObjIdList list(alpha.caseSensitive);
        list.AddAlpha(L"B", a);
        list.AddAlpha(L"a", b);
        list.AddAlpha(L"A", c);
        EXPECT_EQ(names(list), alpha.expected) << alpha.caseSensitive;
    }
    SdStrObjIdList byDefault;
    // With case ignored, b would stay first as the earlier of two equals; B in front therefore
    // proves the case-sensitive default.
    byDefault.AddAlpha(L"b", a);
    byDefault.AddAlpha(L"B", b);
    EXPECT_EQ(names(byDefault), (Names{L"B", L"b"}));  // case-sensitive by default
}

// The names x, X and x are equal here and stay in the order they were added, behind m. Neither a
// repeated name nor a repeated id is refused or merged.
TEST_F(SdStrObjIdListTest, AddAlphaPutsANewNameAfterEqualOnesWithDuplicateIds) {
    SdStrObjIdList list(0);
    list.AddAlpha(L"x", a);
    list.AddAlpha(L"m", b);
    list.AddAlpha(L"X", a);
    list.AddAlpha(L"x", c);
    EXPECT_EQ(contents(list), (Pairs{{L"m", b}, {L"x", a}, {L"X", a}, {L"x", c}}));
}

TEST_F(SdStrObjIdListTest, AddsAtEitherEndAndCountsThePairs) {
    SdStrObjIdList list;
    list.AddTail(L"middle", b);
    list.AddHead(L"first", a);
    list.AddTail(L"last", c);
    EXPECT_EQ(contents(list), (Pairs{{L"first", a}, {L"middle", b}, {L"last", c}}));
    EXPECT_EQ(list.Count(), 3);
}

// A null name sorts as an empty string, so AddAlpha places it before b, while AddTail puts the
// second one at the end regardless.
TEST_F(SdStrObjIdListTest, NullNamesAreStoredAsEmptyAndNullIdsAsIds) {
    SdStrObjIdList list;
    list.AddAlpha(L"b", a);
    list.AddAlpha(nullptr, AcDbObjectId());
    list.AddTail(nullptr, b);
    EXPECT_EQ(contents(list), (Pairs{{L"", AcDbObjectId()}, {L"b", a}, {L"", b}}));
    // Starts at a value no lookup can return, so the 0 checked below must have been written by the
    // call.
    int index = -1;
    EXPECT_EQ(list.GetIndexFor(CString(), index), 1);
    EXPECT_EQ(index, 0);
    CString name(L"unchanged");
    // The null id is matched like any other and finds the first pair, whose name is empty.
    EXPECT_EQ(list.GetMatchFor(AcDbObjectId(), name), 1);
    EXPECT_STREQ(name, L"");
}

// The entries are other, abc, ABC, again. Every lookup takes the first match from the head, so
// even the exact text ABC yields the id of abc at index 1.
TEST_F(SdStrObjIdListTest, LooksUpByNameIgnoringCaseAndByIdFromTheHead) {
    SdStrObjIdList list;  // case-sensitive: affects AddAlpha only
    list.AddTail(L"other", b);
    list.AddTail(L"abc", a);
    list.AddTail(L"ABC", c);
    list.AddTail(L"again", a);
    int index = -1;
    EXPECT_EQ(list.GetIndexFor(CString(L"aBC"), index), 1);
    EXPECT_EQ(index, 1);
    AcDbObjectId id;
    EXPECT_EQ(list.GetMatchFor(CString(L"ABC"), id), 1);
    EXPECT_EQ(id, a);
    EXPECT_EQ(list.GetIndexFor(a, index), 1);  // a is held twice: the first
    EXPECT_EQ(index, 1);
    CString name;
    EXPECT_EQ(list.GetMatchFor(a, name), 1);
    EXPECT_STREQ(name, L"abc");
}

// The outputs start with recognisable values and go through all the misses before being checked,
// so a single write by any of them shows.
TEST_F(SdStrObjIdListTest, MissesReturnZeroAndLeaveTheOutputs) {
    SdStrObjIdList empty;
    AcDbObjectId id = c;
    CString name(L"unchanged");
    int index = 42;
    EXPECT_EQ(empty.GetMatchFor(CString(L"x"), id), 0);
    EXPECT_EQ(empty.GetMatchFor(a, name), 0);
    EXPECT_EQ(empty.GetIndexFor(a, index), 0);
    EXPECT_EQ(empty.GetIndexFor(CString(L"x"), index), 0);
    SdStrObjIdList list;
    list.AddTail(L"x", a);
    // The list holds one pair, so 1 is the first index past its end.
    for (int outside : {-1, 1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(list.GetAtIndex(outside, name, id), 0) << outside;
    }
    // xx only begins with the stored name x; a lookup needs the whole name.
    EXPECT_EQ(list.GetIndexFor(CString(L"xx"), index), 0);
    EXPECT_EQ(list.GetIndexFor(b, index), 0);
    EXPECT_EQ(id, c);
    EXPECT_STREQ(name, L"unchanged");
    EXPECT_EQ(index, 42);
    EXPECT_EQ(list.GetAtIndex(0, name, id), 1);
    EXPECT_STREQ(name, L"x");
    EXPECT_EQ(id, a);
}

// Rename compares exactly, so ABC doesn't find abc and returns 0 without a change. A successful
// rename keeps the pair's place and id and doesn't sort again: zzz stays in front of mid.
TEST_F(SdStrObjIdListTest, RenameMatchesCaseSensitivelyAndKeepsThePlace) {
    SdStrObjIdList list(0);
    list.AddAlpha(L"abc", a);
    list.AddAlpha(L"mid", b);
    EXPECT_EQ(list.Rename(L"ABC", L"zzz"), 0);
    EXPECT_EQ(names(list), (Names{L"abc", L"mid"}));
    EXPECT_EQ(list.Rename(L"abc", L"zzz"), 1);
    EXPECT_EQ(names(list), (Names{L"zzz", L"mid"}));  // out of order now
    int index = -1;
    // Lookups by name still find the renamed pair, although the list is no longer in order.
    EXPECT_EQ(list.GetIndexFor(CString(L"ZZZ"), index), 1);
    EXPECT_EQ(index, 0);
    AcDbObjectId id;
    EXPECT_EQ(list.GetMatchFor(CString(L"zzz"), id), 1);
    EXPECT_EQ(id, a);
}

TEST_F(SdStrObjIdListTest, RemoveAtDeletesOnlyInsideTheList) {
    SdStrObjIdList list;
    list.AddTail(L"one", a);
    list.AddTail(L"two", b);
    list.RemoveAt(-1);
    // Count is one past the last index, so like -1 it removes nothing.
    list.RemoveAt(list.Count());
    EXPECT_EQ(list.Count(), 2);
    list.RemoveAt(0);
    EXPECT_EQ(contents(list), (Pairs{{L"two", b}}));
    list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 0);
    // A list emptied by single removals must still accept new pairs.
    list.AddTail(L"again", c);
    EXPECT_EQ(contents(list), (Pairs{{L"again", c}}));
}

TEST_F(SdStrObjIdListTest, RemoveAllEmptiesTheList) {
    SdStrObjIdList list;
    for (int i = 0; i < 25; ++i) list.AddHead(L"n", a);
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    SdStrObjIdListIterator it(list);
    EXPECT_EQ(it.done(), 1);
}

// Running off the head makes the iterator done, and from there neither direction may be taken;
// toFirst puts it back on an entry.
TEST_F(SdStrObjIdListTest, IteratorWalksBothWaysAndRaisesOffEitherEnd) {
    SdStrObjIdList list;
    list.AddTail(L"one", a);
    list.AddTail(L"two", b);
    SdStrObjIdListIterator it(list);
    it.toLast();
    CString name;
    AcDbObjectId id;
    it.item(name, id);
    EXPECT_STREQ(name, L"two");
    it.previous();
    it.item(name, id);
    EXPECT_EQ(id, a);
    it.previous();
    ASSERT_EQ(it.done(), 1);
    EXPECT_TRUE(raisesInvalidArg([&] { it.previous(); }));
    EXPECT_TRUE(raisesInvalidArg([&] { it.next(); }));
    // Given a known value again, because item has already written to name above; a refused item
    // must leave it alone.
    name = L"unchanged";
    EXPECT_TRUE(raisesInvalidArg([&] { it.item(name, id); }));
    EXPECT_STREQ(name, L"unchanged");
    it.toFirst();
    EXPECT_EQ(it.done(), 0);
}

// The list goes from b, d, f to d alone, and then the additions make it a, c, d, e. The iterator
// stays on d throughout, and its next step finds e, which didn't exist when the iterator was
// placed.
TEST_F(SdStrObjIdListTest, IteratorKeepsItsEntryWhileOthersComeAndGo) {
    SdStrObjIdList list(0);
    list.AddTail(L"b", a);
    list.AddTail(L"d", b);
    list.AddTail(L"f", c);
    SdStrObjIdListIterator it(list);
    it.next();  // on "d"
    // The higher index goes first, as removing entry 0 would shift f from index 2 to 1.
    list.RemoveAt(2);
    list.RemoveAt(0);
    list.AddAlpha(L"e", a);
    list.AddAlpha(L"c", a);
    list.AddHead(L"a", a);
    CString name;
    AcDbObjectId id;
    it.item(name, id);
    EXPECT_STREQ(name, L"d");
    it.next();
    it.item(name, id);
    EXPECT_STREQ(name, L"e");
    EXPECT_EQ(names(list), (Names{L"a", L"c", L"d", L"e"}));
}

// Compares many sorted insertions with a stable sort of the same pairs, ids included, so equal
// names in the wrong order are noticed even when their spelling is the same.
TEST_F(SdStrObjIdListTest, TenThousandPairsStayInOrderAndFindable) {
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 100; ++i) ids.push_back(newId());
    Pairs input;
    unsigned seed = 777;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // A thousand possible numbers for ten thousand pairs force many equal names.
        std::wstring name = L"N" + std::to_wstring((seed >> 16) % 1000);
        // Every third name starts with a small n, so equal names also differ in case.
        if (i % 3 == 0) name[0] = L'n';
        // The ids are dealt out in turn, so each of the hundred is held by a hundred pairs.
        input.emplace_back(name, ids[static_cast<size_t>(i) % ids.size()]);
    }
    SdStrObjIdList list(0);
    for (const Pair& pair : input) list.AddAlpha(pair.first.c_str(), pair.second);
    Pairs expected = input;
    // Only the names are compared; pairs with equal names keep their input order, as AddAlpha must
    // keep them.
    std::stable_sort(expected.begin(), expected.end(), [](const Pair& x, const Pair& y) {
        return _wcsicmp(x.first.c_str(), y.first.c_str()) < 0;
    });
    ASSERT_EQ(list.Count(), 10000);
    EXPECT_EQ(contents(list), expected);
    CString name;
    AcDbObjectId id;
    ASSERT_EQ(list.GetAtIndex(9999, name, id), 1);
    EXPECT_EQ(Pair(name.GetString(), id), expected.back());
    int index = -1;
    // This id occurs a hundred times, so the list must return its first index, which is usually
    // not 5000; the search below works that index out from the expected order.
    ASSERT_EQ(list.GetIndexFor(expected[5000].second, index), 1);
    auto firstWithId = std::find_if(expected.begin(), expected.end(), [&](const Pair& pair) {
        return pair.second == expected[5000].second;
    });
    EXPECT_EQ(index, firstWithId - expected.begin());
}

}  // namespace
