/*
 * Checks the typed getters and setters of a store against a table of kinds, each pairing a value
 * code with a setter, a getter and a hand-built node that hold the same sample. KindTest runs over
 * the whole table, RewriteTest over the kinds that have a setter, and MismatchTest over pairs
 * whose codes differ. Single tests then cover misses, integer ranges, null strings and handle
 * widths. Each test starts with a fresh store, fills it through setters or by adopting a chain,
 * and judges it by reading values back or by comparing its text before and after.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <tuple>
#include <vector>

#include "XdataFixture.h"

namespace {

using namespace test_chains;

// One kind of value: its code, a setter that writes a sample under a tag, and
// a getter that reads it back and tells whether it is the sample. Layer names
// have a getter only.
struct Kind {
    // Becomes part of the gtest parameter name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    int code;
    // Null for a kind without a setter, so a test over the whole table must check it before
    // calling. The table's lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    bool (*set)(ArxDbgAppXdataX&, const wchar_t* tag);
    // False when the getter fails; sets matches when the value is the sample.
    bool (*get)(ArxDbgAppXdataX&, const wchar_t* tag, bool& matches);
    // A node of this code holding the sample, as another writer leaves it.
    resbuf* (*node)();
};

// Within an entry, the setter, the getter's comparison and the node must agree on one sample.
// Kinds that share a C++ type use different samples, such as 0.1, 2.5 and 3.25 for the doubles. No
// numeric sample is 0, so a getter that returns true without writing its argument still fails the
// match.
const Kind kKinds[] = {
    {"Integer", 1070, [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setInteger(t, -7); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         int v = 0;
         bool ok = s.getInteger(t, v);
         m = v == -7;
         return ok;
     },
     [] { return integer(-7); }},
    {"Long", 1071, [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setLong(t, -70000); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         // The sample lies outside the 16-bit range: cut to 16 bits, -70000 would come back as
         // -4464 and not match.
         long v = 0;
         bool ok = s.getLong(t, v);
         m = v == -70000;
         return ok;
     },
     [] { return longInteger(-70000); }},
    {"Real", 1040, [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setReal(t, 0.1); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         double v = 0;
         bool ok = s.getReal(t, v);
         // Exact comparison is intended. 0.1 has no exact binary form, so a trip through float
         // would change it and fail here.
         m = v == 0.1;
         return ok;
     },
     [] { return real(1040, 0.1); }},
    {"Distance", 1041, [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setDistance(t, 2.5); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         double v = 0;
         bool ok = s.getDistance(t, v);
         m = v == 2.5;
         return ok;
     },
     [] { return real(1041, 2.5); }},
    {"Scale", 1042, [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setScale(t, 3.25); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         double v = 0;
         bool ok = s.getScale(t, v);
         m = v == 3.25;
         return ok;
     },
     [] { return real(1042, 3.25); }},
    {"String", 1000, [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setString(t, L"txt"); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         CString v;
         bool ok = s.getString(t, v);
         m = v == L"txt";
         return ok;
     },
     [] { return text(1000, L"txt"); }},
    {"Layer", 1003, nullptr,
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         CString v;
         bool ok = s.getLayer(t, v);
         m = v == L"WALLS";
         return ok;
     },
     [] { return text(1003, L"WALLS"); }},
    {"Handle", 1005,
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setHandle(t, AcDbHandle(0x2AF)); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         AcDbHandle v;
         bool ok = s.getHandle(t, v);
         // The setter is given the number 0x2AF while the node holds the text "2AF", so this entry
         // also ties the number to its hexadecimal form.
         m = v == AcDbHandle(0x2AF);
         return ok;
     },
     [] { return text(1005, L"2AF"); }},
    {"Point", 1010,
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setPoint(t, AcGePoint3d(1, 2, 3)); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         AcGePoint3d v;
         bool ok = s.getPoint(t, v);
         m = v == AcGePoint3d(1, 2, 3);
         return ok;
     },
     [] { return point(1010, 1, 2, 3); }},
    {"Position", 1011,
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setPosition(t, AcGePoint3d(4, 5, 6)); },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         AcGePoint3d v;
         bool ok = s.getPosition(t, v);
         m = v == AcGePoint3d(4, 5, 6);
         return ok;
     },
     [] { return point(1011, 4, 5, 6); }},
    {"Displacement", 1012,
     [](ArxDbgAppXdataX& s, const wchar_t* t) {
         return s.setDisplacement(t, AcGePoint3d(-1, 0, 1));
     },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         AcGePoint3d v;
         bool ok = s.getDisplacement(t, v);
         m = v == AcGePoint3d(-1, 0, 1);
         return ok;
     },
     [] { return point(1012, -1, 0, 1); }},
    {"Direction", 1013,
     [](ArxDbgAppXdataX& s, const wchar_t* t) {
         return s.setDirection(t, AcGeVector3d(0, 0, 5));  // not normalised
     },
     [](ArxDbgAppXdataX& s, const wchar_t* t, bool& m) {
         AcGeVector3d v;
         bool ok = s.getDirection(t, v);
         // The length of 5 must survive; a vector scaled to unit length would be (0, 0, 1) and
         // fail.
         m = v == AcGeVector3d(0, 0, 5);
         return ok;
     },
     [] { return point(1013, 0, 0, 5); }},
};

// Gives std::string because gtest's name generators must return one, and because the pair suite
// joins two names with +.
std::string kindName(const Kind& kind) {
    return kind.name;
}

class AccessorTest : public XdataFixture {
  protected:
    // gtest builds a new fixture for every test, so no items carry over. The database is null, as
    // no test here reads from or writes to an entity.
    ArxDbgAppXdataX store{L"APP", nullptr};
};

class KindTest : public AccessorTest, public ::testing::WithParamInterface<Kind> {};

// The tag is written as "Tag" and read as "TAG", so the search must ignore case while the chain
// keeps the spelling it was given.
TEST_P(KindTest, SetsOneValueNodeOfItsCodeAfterTheTagAndReadsItBack) {
    const Kind& kind = GetParam();
    if (kind.set != nullptr) {
        ASSERT_TRUE(kind.set(store, L"Tag"));
    } else {
        // The adopted chain has no application node, yet the copy below must still have three
        // nodes: application name, tag and value.
        store.adoptResbufChain(link({text(1000, L"Tag"), kind.node()}));
    }
    Chain chain(store.allocResbufChain());
    // Must be an ASSERT, since the lines below follow two rbnext links and would dereference null
    // on a shorter chain.
    ASSERT_EQ(length(chain.get()), 3);
    EXPECT_EQ(chain->rbnext->restype, 1000);
    EXPECT_STREQ(chain->rbnext->resval.rstring, L"Tag");
    EXPECT_EQ(chain->rbnext->rbnext->restype, kind.code);
    Chain expected(link({text(1000, L"Tag"), kind.node()}));
    // Starts at the second node, because the expected chain is built without the leading
    // application node.
    EXPECT_EQ(describe(chain->rbnext), describe(expected.get()));
    bool matches = false;
    EXPECT_TRUE(kind.get(store, L"TAG", matches));
    EXPECT_TRUE(matches);
}

// RewriteTest calls the setter without a null check, so Layer has to be left out here.
std::vector<Kind> settableKinds() {
    std::vector<Kind> kinds;
    for (const Kind& kind : kKinds) {
        if (kind.set != nullptr) kinds.push_back(kind);
    }
    return kinds;
}

// Pairs are ordered, so Integer with Long and Long with Integer both appear, and each kind is
// tried as holder and as intruder. Twelve kinds with distinct codes give 12 * 11 = 132 pairs.
std::vector<std::tuple<Kind, Kind>> pairsOfDifferentCodes() {
    std::vector<std::tuple<Kind, Kind>> pairs;
    for (const Kind& holder : kKinds) {
        for (const Kind& other : kKinds) {
            if (holder.code != other.code) pairs.emplace_back(holder, other);
        }
    }
    return pairs;
}

class RewriteTest : public AccessorTest, public ::testing::WithParamInterface<Kind> {};

// Tag sits between FIRST and LAST, so an item that was added or moved by the rewrite shows in the
// tag list. The expected order is FIRST, Tag, LAST, NEWEST.
TEST_P(RewriteTest, RewritesInPlaceWithoutAddingOrMovingItems) {
    const Kind& kind = GetParam();
    // The value under Tag starts zeroed (a null string for the string kinds).
    store.adoptResbufChain(link({text(1000, L"FIRST"), integer(0), text(1000, L"Tag"),
                                 node(kind.code), text(1000, L"LAST"), integer(2)}));
    ASSERT_TRUE(kind.set(store, L"TAG"));
    // A new tag must still go to the end after the rewrite, behind LAST.
    ASSERT_TRUE(store.setInteger(L"NEWEST", 3));
    CStringArray tags;
    store.GetFlagArray(tags);
    ASSERT_EQ(tags.GetSize(), 4);
    // The rewrite was asked for as "TAG", but the item keeps its first spelling.
    EXPECT_STREQ(tags[1], L"Tag");
    EXPECT_STREQ(tags[3], L"NEWEST");
    bool matches = false;
    EXPECT_TRUE(kind.get(store, L"Tag", matches));
    EXPECT_TRUE(matches);
}

// LIST holds a node of the kind's own code inside the braces, so a matching code is not enough
// when the value is a list. END is a bare tag with no value after it.
TEST_P(KindTest, ListValuesAndMissingValuesRefuseEveryAccess) {
    const Kind& kind = GetParam();
    store.adoptResbufChain(
        link({text(1000, L"LIST"), open(), kind.node(), close(), text(1000, L"END")}));
    std::wstring before = held(store);
    bool matches = false;
    EXPECT_FALSE(kind.get(store, L"LIST", matches));
    EXPECT_FALSE(kind.get(store, L"END", matches));
    // Tried with the getter alone, because a setter would add an item for a missing tag and change
    // the store.
    EXPECT_FALSE(kind.get(store, L"MISSING", matches));
    if (kind.set != nullptr) {
        EXPECT_FALSE(kind.set(store, L"LIST"));
        EXPECT_FALSE(kind.set(store, L"END"));
        // An empty or null tag must be refused rather than added as a new item.
        EXPECT_FALSE(kind.set(store, L""));
        EXPECT_FALSE(kind.set(store, nullptr));
    }
    EXPECT_EQ(held(store), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return kindName(info.param); });
INSTANTIATE_TEST_SUITE_P(Kinds, RewriteTest, ::testing::ValuesIn(settableKinds()),
                         [](const auto& info) { return kindName(info.param); });

// Every pair of kinds with different codes: a value is seen only by the
// accessors of its own code, and setters of another code leave it alone.
class MismatchTest : public AccessorTest,
                     public ::testing::WithParamInterface<std::tuple<Kind, Kind>> {};

// The holder's node is adopted instead of set, so Layer can be a holder too. With Real as holder
// and Distance as other, both values are doubles, yet 1041 must not read or overwrite a 1040 node.
TEST_P(MismatchTest, AValueAnswersOnlyToItsOwnCode) {
    const Kind& holder = std::get<0>(GetParam());
    const Kind& other = std::get<1>(GetParam());
    store.adoptResbufChain(link({text(1000, L"T"), holder.node()}));
    std::wstring before = held(store);
    bool matches = false;
    EXPECT_FALSE(other.get(store, L"T", matches));
    if (other.set != nullptr) {
        EXPECT_FALSE(other.set(store, L"T"));
    }
    EXPECT_EQ(held(store), before);
    // Shows that the refusals above came from the code, not from a value that could not be read at
    // all.
    EXPECT_TRUE(holder.get(store, L"T", matches));
    EXPECT_TRUE(matches);
}

INSTANTIATE_TEST_SUITE_P(Pairs, MismatchTest, ::testing::ValuesIn(pairsOfDifferentCodes()),
                         [](const auto& info) {
                             // Puts the holder first, as in "Integer_Long", which keeps the two
                             // orders of a pair distinct.
                             return kindName(std::get<0>(info.param)) + "_" +
                                    kindName(std::get<1>(info.param));
                         });

// Distance and scale are doubles like the stored 1.5, so a getter that copied the value before
// checking its code would overwrite the 8 or the 9.
TEST_F(AccessorTest, GettersLeaveTheirArgumentAloneOnAMiss) {
    ASSERT_TRUE(store.setReal(L"R", 1.5));
    double distance = 8;
    double scale = 9;
    EXPECT_FALSE(store.getDistance(L"R", distance));
    EXPECT_FALSE(store.getScale(L"R", scale));
    EXPECT_EQ(distance, 8);
    EXPECT_EQ(scale, 9);
    CString textValue(L"kept");
    EXPECT_FALSE(store.getString(L"R", textValue));
    EXPECT_STREQ(textValue, L"kept");
    AcDbHandle handle(5);
    EXPECT_FALSE(store.getHandle(L"R", handle));
    EXPECT_EQ(handle, AcDbHandle(5));
}

// A number passed to setInteger and the signed 16-bit value that must come back.
struct Truncation {
    int given;
    int stored;
};

class IntegerTest : public AccessorTest, public ::testing::WithParamInterface<Truncation> {};

// setInteger must accept an out-of-range number and wrap it instead of refusing: 70000 - 65536 =
// 4464, and 40000 - 65536 = -25536.
TEST_P(IntegerTest, KeepsTheLow16Bits) {
    ASSERT_TRUE(store.setInteger(L"I", GetParam().given));
    int value = 0;
    ASSERT_TRUE(store.getInteger(L"I", value));
    EXPECT_EQ(value, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerTest,
                         ::testing::Values(Truncation{70000, 4464}, Truncation{40000, -25536},
                                           Truncation{32767, 32767}, Truncation{-1, -1},
                                           Truncation{32768, -32768}, Truncation{-32768, -32768}));

TEST_F(AccessorTest, LongTakesEvery32BitValueAndRefusesTheRest) {
    // Zero comes last on purpose: the block below expects the refused write to leave that 0 in
    // place.
    for (long value : {long{INT32_MAX}, long{INT32_MIN}, 0L}) {
        ASSERT_TRUE(store.setLong(L"L", value));
        // Starts at 1, which is none of the values tried, so a getter that writes nothing is
        // noticed.
        long back = 1;
        ASSERT_TRUE(store.getLong(L"L", back));
        EXPECT_EQ(back, value);
    }
#if LONG_MAX > INT32_MAX
    // Only where long is wider than the 32 bits a node holds.
    {
        EXPECT_FALSE(store.setLong(L"L", long{INT32_MAX} + 1));
        // On a new tag the refusal must come without adding an item, which the failed getLong
        // below confirms.
        EXPECT_FALSE(store.setLong(L"NEW", long{INT32_MIN} - 1));
        long back = 1;
        ASSERT_TRUE(store.getLong(L"L", back));
        EXPECT_EQ(back, 0);
        EXPECT_FALSE(store.getLong(L"NEW", back));
    }
#endif
}

TEST_F(AccessorTest, StringsAreCopiedAndNullStoresEmpty) {
    wchar_t value[] = L"first";
    ASSERT_TRUE(store.setString(L"S", value));
    value[0] = L'X';
    ASSERT_TRUE(store.setString(L"S", L"second"));  // the old copy is freed, not leaked
    CString back;
    ASSERT_TRUE(store.getString(L"S", back));
    EXPECT_STREQ(back, L"second");
    // A null string keeps the item and empties its value, so the next read must succeed and
    // replace "second" in back.
    ASSERT_TRUE(store.setString(L"S", nullptr));
    ASSERT_TRUE(store.getString(L"S", back));
    EXPECT_STREQ(back, L"");
    ASSERT_TRUE(store.setString(L"NEW", nullptr));
    // Covers null on an existing tag and on a new one: both leave a value node with an empty
    // string, not a bare tag.
    EXPECT_EQ(held(store), L"1001 \"APP\"\n1000 \"S\"\n1000 \"\"\n1000 \"NEW\"\n1000 \"\"\n");
}

TEST_F(AccessorTest, HandlesOfEveryWidthComeBackEqual) {
    // The values take one, three and sixteen hexadecimal digits, with zero as the lowest case.
    for (uint64_t value : {uint64_t{0}, uint64_t{1}, uint64_t{0xABC}, UINT64_MAX}) {
        ASSERT_TRUE(store.setHandle(L"H", AcDbHandle(value)));
        AcDbHandle back(0x77);
        ASSERT_TRUE(store.getHandle(L"h", back));
        EXPECT_EQ(back.value(), value);
    }
    // Four writes leave one item holding the last value, so each later write replaced the text of
    // the one before.
    EXPECT_EQ(held(store), L"1001 \"APP\"\n1000 \"H\"\n1005 \"FFFFFFFFFFFFFFFF\"\n");
}

}  // namespace
