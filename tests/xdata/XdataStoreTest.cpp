/*
 * Tests the store in three parts: how its constructor registers the application name, how the walk
 * over its chain finds, lists and removes tagged items, and how chains pass in and out. The walk
 * keeps a level that "{" raises and "}" lowers; at level 0 a 1000 string is a tag, and the node or
 * list after it is its value. Many tests hand in chains that the setters alone would not build,
 * then compare the results of flags and held. Others use FaultSites to make one step of the host
 * or an allocation fail.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AcDbRegAppTable.h"
#include "XdataFixture.h"

namespace {

using namespace test_chains;

std::vector<std::wstring> flags(ArxDbgAppXdataX& store) {
    CStringArray tags;
    // The array starts with an entry, so each use of flags also proves that GetFlagArray empties
    // it first.
    tags.Add(L"left over");
    store.GetFlagArray(tags);
    std::vector<std::wstring> out;
    for (int i = 0; i < tags.GetSize(); ++i) out.emplace_back(tags[i].GetString());
    return out;
}

using Flags = std::vector<std::wstring>;

// Registration

class RegistrationTest : public XdataFixture {
  protected:
    bool registered(const wchar_t* name) {
        AcDbRegAppTable* table = nullptr;
        // Opening for write also proves that no store left the table open.
        EXPECT_EQ(db.getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        // EXPECT_EQ lets the test go on after a failure, so a null table has to be caught here.
        if (table == nullptr) return false;
        bool has = table->has(name);
        table->close();
        return has;
    }
    int records() {
        AcDbRegAppTable* table = nullptr;
        EXPECT_EQ(db.getSymbolTable(table, AcDb::kForRead), Acad::eOk);
        int count = table->numRecords();
        table->close();
        return count;
    }
};

// The table ignores letter case: the store for MYAPP finds the record of MyApp and adds none, yet
// it reports its own spelling of the name.
TEST_F(RegistrationTest, AMissingNameIsAddedOnceWhateverItsCase) {
    int before = records();
    ArxDbgAppXdataX first(L"MyApp", &db);
    ArxDbgAppXdataX second(L"MYAPP", &db);
    EXPECT_TRUE(registered(L"myapp"));
    EXPECT_EQ(records(), before + 1);
    EXPECT_STREQ(second.getAppName(), L"MYAPP");
}

struct FailedStep {
    const char* what;
    const char* site;
};

class FailedRegistrationTest : public RegistrationTest,
                               public ::testing::WithParamInterface<FailedStep> {};

TEST_P(FailedRegistrationTest, IsSilentAndTheStoreWorks) {
    // Set before the store is made, because the constructor does the registration. The fault must
    // strike only once, since registered opens the table through getSymbolTable again.
    FaultSites::failAt(GetParam().site, 1, FaultSites::Mode::once, Acad::eNotApplicable);
    ArxDbgAppXdataX store(L"APP", &db);
    EXPECT_FALSE(registered(L"APP"));
    EXPECT_STREQ(store.getAppName(), L"APP");
    EXPECT_TRUE(store.setLong(L"ID", 42));
    // The failed registration comes to light only here, when the host refuses a name that is not
    // in its table.
    EXPECT_EQ(store.setXdata(entity), Acad::eRegappIdNotFound);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedRegistrationTest,
                         ::testing::Values(FailedStep{"getSymbolTable", "db.getSymbolTable"},
                                           FailedStep{"upgradeOpen", "db.upgradeOpen"},
                                           FailedStep{"setName", "db.setName"},
                                           FailedStep{"add", "db.add"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(RegistrationTest, NamesTheHostRejectsAreNotRegistered) {
    int before = records();
    ArxDbgAppXdataX bad(L"BAD<NAME>", &db);
    ArxDbgAppXdataX empty(L"", &db);
    // A null name is held as an empty one, so getAppName still returns a string.
    ArxDbgAppXdataX null(nullptr, &db);
    EXPECT_EQ(records(), before);
    EXPECT_STREQ(null.getAppName(), L"");
    EXPECT_TRUE(bad.setInteger(L"N", 1));
}

TEST_F(RegistrationTest, ATableOpenElsewhereSkipsRegistration) {
    AcDbRegAppTable* table = nullptr;
    // While the table is open for write here, the store's constructor cannot open it, and must
    // leave it as it is.
    ASSERT_EQ(db.getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
    ArxDbgAppXdataX store(L"LATE", &db);
    EXPECT_FALSE(table->has(L"LATE"));
    EXPECT_TRUE(table->isWriteEnabled());  // the store did not close what it did not open
    table->close();
}

TEST_F(RegistrationTest, ANullDatabaseSkipsRegistration) {
    ArxDbgAppXdataX store(L"NODB", nullptr);
    EXPECT_FALSE(registered(L"NODB"));
    EXPECT_TRUE(store.setString(L"S", L"v"));
}

TEST_F(RegistrationTest, ANameThatCannotBeAllocatedGivesAStoreThatRefusesToWrite) {
    // With a null database no registration runs, so the allocation that fails is the one for the
    // name.
    FaultSites::failAt("alloc", 1);
    ArxDbgAppXdataX store(L"APP", nullptr);
    ASSERT_TRUE(FaultSites::anyFired());
    // The fault is cleared before the checks, so that what they see comes from the name lost in
    // construction and not from another failed allocation.
    FaultSites::reset();
    EXPECT_STREQ(store.getAppName(), L"");
    EXPECT_EQ(store.allocResbufChain(), nullptr);
    EXPECT_EQ(store.setXdata(entity), Acad::eOutOfMemory);
}

// The walk, removal and the tag list, on chains handed in

class WalkTest : public XdataFixture {
  protected:
    // The store takes over the linked nodes, in place of whatever it held before.
    void adopt(std::initializer_list<resbuf*> nodes) { store.adoptResbufChain(link(nodes)); }
    // The null database skips registration, which the walk does not need.
    ArxDbgAppXdataX store{L"APP", nullptr};
};

TEST_F(WalkTest, TagsMatchIgnoringCaseAndKeepTheirOwnCase) {
    ASSERT_TRUE(store.setInteger(L"MixedCase", 1));
    int value = 0;
    EXPECT_TRUE(store.getInteger(L"MIXEDCASE", value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(store.setInteger(L"MIXEDCASE", 2));
    EXPECT_EQ(flags(store), Flags{L"MixedCase"});
    EXPECT_TRUE(store.getInteger(L"mixedcase", value));
    EXPECT_EQ(value, 2);
}

TEST_F(WalkTest, TagsInsideAListAreNeitherFoundNorListed) {
    // The level is 0 at A, 1 at INNER, 2 at DEEP and 0 again at B, so only A and B are tags.
    adopt({text(1000, L"A"), open(), text(1000, L"INNER"), integer(1), open(), text(1000, L"DEEP"),
           integer(2), close(), close(), text(1000, L"B"), integer(3)});
    EXPECT_EQ(flags(store), (Flags{L"A", L"B"}));
    int value = 0;
    EXPECT_FALSE(store.getInteger(L"INNER", value));
    EXPECT_FALSE(store.getInteger(L"DEEP", value));
    // The value of A is a list, so there is no integer to read although one stands inside it.
    EXPECT_FALSE(store.getInteger(L"A", value));
    // Setting INNER adds a new item at level 0 instead of touching the list.
    ASSERT_TRUE(store.setInteger(L"INNER", 9));
    EXPECT_EQ(flags(store), (Flags{L"A", L"B", L"INNER"}));

    // Takes the tag and its whole list, with the nested one, up to the brace that brings the level
    // back to 0. B, right after that brace, must stay.
    ASSERT_TRUE(store.remove(L"a"));
    EXPECT_EQ(held(store), L"1001 \"APP\"\n1000 \"B\"\n1070 3\n1000 \"INNER\"\n1070 9\n");
    EXPECT_TRUE(store.getInteger(L"B", value));
    EXPECT_EQ(value, 3);
}

TEST_F(WalkTest, ATagWithoutAValueIsListedButHoldsNothing) {
    // LAST is the final node, with nothing after it to read, rewrite or remove. The setters return
    // false instead of adding a second LAST, and a failed getter leaves its output at 7.
    adopt({text(1000, L"A"), integer(1), text(1000, L"LAST")});
    EXPECT_EQ(flags(store), (Flags{L"A", L"LAST"}));
    int value = 7;
    EXPECT_FALSE(store.getInteger(L"LAST", value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(store.setInteger(L"LAST", 1));
    EXPECT_FALSE(store.setString(L"LAST", L"x"));
    EXPECT_FALSE(store.remove(L"LAST"));
    EXPECT_EQ(held(store), L"1001 \"APP\"\n1000 \"A\"\n1070 1\n1000 \"LAST\"\n");
}

TEST_F(WalkTest, AStrayCloseHidesTagsUntilAnOpenRestoresTheLevel) {
    // The stray brace takes the level from 0 to -1, where HIDDEN does not count as a tag. The
    // opening brace brings it back to 0, so SEEN is found.
    adopt({text(1000, L"A"), integer(1), close(), text(1000, L"HIDDEN"), integer(2), open(),
           text(1000, L"SEEN"), integer(3)});
    EXPECT_EQ(flags(store), (Flags{L"A", L"SEEN"}));
    int value = 0;
    EXPECT_FALSE(store.getInteger(L"HIDDEN", value));
    EXPECT_TRUE(store.getInteger(L"SEEN", value));
}

TEST_F(WalkTest, ControlStringsCountOnlyWhenExactlyABrace) {
    // Neither the brace followed by a blank nor the null control string changes the level. If the
    // first counted as an opening brace, B and C would be hidden.
    adopt({text(1000, L"A"), text(1002, L"{ "), text(1000, L"B"), integer(1), text(1002, nullptr),
           text(1000, L"C"), integer(2), text(1003, L"{")});
    EXPECT_EQ(flags(store), (Flags{L"A", L"B", L"C"}));
}

TEST_F(WalkTest, AStringValueNeverShadowsATag) {
    // The walk steps from a tag over its value, so the first OTHER is the value of NAME and the
    // second is a tag with the value 5. A search through every 1000 node would stop at the first.
    adopt({text(1000, L"NAME"), text(1000, L"OTHER"), text(1000, L"OTHER"), integer(5)});
    CString name;
    EXPECT_TRUE(store.getString(L"NAME", name));
    EXPECT_STREQ(name, L"OTHER");
    int value = 0;
    EXPECT_TRUE(store.getInteger(L"OTHER", value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(flags(store), (Flags{L"NAME", L"OTHER"}));
}

TEST_F(WalkTest, EmptyAndNullTagsAreNotListedAndNullFindsNothing) {
    adopt({text(1000, L""), integer(5), text(1000, nullptr), integer(6), text(1000, L"X"),
           integer(7)});
    EXPECT_EQ(flags(store), Flags{L"X"});
    int value = 0;
    EXPECT_TRUE(store.getInteger(L"", value));  // the getters do not test the tag
    EXPECT_EQ(value, 5);
    // A null tag matches nothing, not even the node whose string is null.
    EXPECT_FALSE(store.getInteger(nullptr, value));
    EXPECT_FALSE(store.setInteger(nullptr, 1));
    // Unlike the getters, the setters refuse an empty tag, even though the chain has one with an
    // integer to rewrite.
    EXPECT_FALSE(store.setInteger(L"", 1));
    EXPECT_FALSE(store.remove(nullptr));
    EXPECT_EQ(flags(store), Flags{L"X"});
}

TEST_F(WalkTest, RemovalNeedsAClosedListAndTheFirstMatchGoes) {
    adopt({text(1000, L"DUP"), integer(1), text(1000, L"dup"), integer(2), text(1000, L"OPEN"),
           open(), integer(3)});
    // Both DUP and dup match. The first goes with its value 1, so the getter then reads 2 from the
    // second.
    ASSERT_TRUE(store.remove(L"Dup"));
    int value = 0;
    EXPECT_TRUE(store.getInteger(L"DUP", value));
    EXPECT_EQ(value, 2);
    std::wstring before = held(store);
    // The list of OPEN never closes, so its item has no end up to which to remove, and the chain
    // must stay whole.
    EXPECT_FALSE(store.remove(L"OPEN"));
    EXPECT_FALSE(store.remove(L"MISSING"));
    EXPECT_EQ(held(store), before);
    ASSERT_TRUE(store.remove(L"DUP"));
    EXPECT_FALSE(store.isEmpty());
}

TEST_F(WalkTest, RemovingTheOnlyItemEmptiesTheStoreAndLaterItemsGoAtTheEnd) {
    ASSERT_TRUE(store.setInteger(L"A", 1));
    ASSERT_TRUE(store.remove(L"A"));
    EXPECT_TRUE(store.isEmpty());
    // No last node is left to append to, so B has to start the chain anew.
    ASSERT_TRUE(store.setInteger(L"B", 2));
    ASSERT_TRUE(store.setInteger(L"C", 3));
    // C is the last item, so D must be linked behind B; linked behind the removed node, it would
    // be lost.
    ASSERT_TRUE(store.remove(L"C"));
    ASSERT_TRUE(store.setInteger(L"D", 4));  // the tail moved back with the removal
    EXPECT_EQ(flags(store), (Flags{L"B", L"D"}));
}

// Where the chain ends decides whether an appended tag is one: after a tag
// without a value the new tag node becomes that tag's value, and after a stray
// brace or inside an open list it is not at level 0. The first lookup has
// made the index before the append.
struct AppendCase {
    const char* what;
    std::vector<std::wstring> chain;  // "{", "}", a tag, or "=" for a value
    // Whether a getter finds NEW, after the first set and again after the second.
    bool newTagFound;
    Flags flagsAfter;
};

class AppendTest : public WalkTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTest, AnAppendedTagIsFoundExactlyWhenTheWalkReachesIt) {
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    for (const std::wstring& part : GetParam().chain) {
        resbuf* next = part == L"="
                           ? integer(0)
                           : text(part == L"{" || part == L"}" ? 1002 : 1000, part.c_str());
        (head == nullptr ? head : tail->rbnext) = next;
        tail = next;
    }
    store.adoptResbufChain(head);
    int value = 0;
    EXPECT_FALSE(store.getInteger(L"NEW", value));
    // The value is a string so that it can pass for a tag. In bareTag, NEW becomes the value of
    // LAST, and SHADOW then stands where the walk expects a tag and is listed as one.
    ASSERT_TRUE(store.setString(L"NEW", L"SHADOW"));
    CString text;
    EXPECT_EQ(store.getString(L"new", text), GetParam().newTagFound);
    EXPECT_EQ(flags(store), GetParam().flagsAfter);
    // A second set rewrites what the first added, or adds again where the
    // walk cannot see it.
    ASSERT_TRUE(store.setString(L"NEW", L"AGAIN"));
    // In bareTag the second NEW becomes the value of SHADOW, so it stays out of sight too.
    EXPECT_EQ(store.getString(L"NEW", text), GetParam().newTagFound);
}

INSTANTIATE_TEST_SUITE_P(
    ChainEnds, AppendTest,
    ::testing::Values(AppendCase{"closedItem", {L"A", L"="}, true, {L"A", L"NEW"}},
                      AppendCase{
                          "bareTag", {L"A", L"=", L"LAST"}, false, {L"A", L"LAST", L"SHADOW"}},
                      AppendCase{"strayClose", {L"A", L"=", L"}"}, false, {L"A"}},
                      AppendCase{"openList", {L"A", L"{", L"B", L"="}, false, {L"A"}},
                      AppendCase{"closedList", {L"A", L"{", L"=", L"}"}, true, {L"A", L"NEW"}}),
    [](const auto& info) { return std::string(info.param.what); });

// Chains in and out

TEST_F(WalkTest, AdoptionDropsALeadingMarkerThenALeadingName) {
    adopt({node(-3), text(1001, L"APP"), text(1000, L"A"), integer(1)});
    EXPECT_EQ(held(store), L"1001 \"APP\"\n1000 \"A\"\n1070 1\n");
    // The marker is dropped only at the head. Here the name comes first, so the name goes and the
    // -3 node behind it stays in the chain.
    adopt({text(1001, L"APP"), node(-3), text(1000, L"A"), integer(1)});
    EXPECT_EQ(held(store), L"1001 \"APP\"\n-3\n1000 \"A\"\n1070 1\n");
    adopt({text(1001, L"APP")});
    EXPECT_TRUE(store.isEmpty());
    store.adoptResbufChain(nullptr);
    EXPECT_TRUE(store.isEmpty());
}

TEST_F(WalkTest, ACopyOutIsTheCallersAndLeavesTheStoreAlone) {
    // An empty store still hands out the 1001 node with its name.
    EXPECT_EQ(held(store), L"1001 \"APP\"\n");
    ASSERT_TRUE(store.setReal(L"R", 1.5));
    Chain copy(store.allocResbufChain());
    // Two steps from the head, past the 1001 name and the 1000 tag, is the value of R. Changing it
    // in the copy must not reach the store's own node.
    copy->rbnext->rbnext->resval.rreal = 9;
    double value = 0;
    EXPECT_TRUE(store.getReal(L"R", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(copy->rbnext->rbnext->rbnext, nullptr);
}

TEST_F(WalkTest, GetXdataReplacesWhatWasHeld) {
    ASSERT_TRUE(store.setInteger(L"OLD", 1));
    // The entity has no xdata for APP, so reading it must empty the store and not leave OLD
    // behind.
    store.getXdata(entity);
    EXPECT_TRUE(store.isEmpty());
    ASSERT_TRUE(store.setInteger(L"OLD", 1));
    // Reading from a null object empties the store as well.
    store.getXdata(nullptr);
    EXPECT_TRUE(store.isEmpty());
}

}  // namespace
