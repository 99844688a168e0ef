/*
 * Tests how an object's xdata is split into a list with one store per application, and how that
 * list is searched, changed, copied and walked. Most tests write items to the fixture's entity
 * through separate stores, build a list from the entity and inspect the stores in it. A canned
 * object supplies chains of unusual shape instead. The fixture's destructor counts host nodes
 * after each test, so ownership mistakes in the list also show up there.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ArxDbgAppXdataXList.h"
#include "ArxDbgAppXdataXListIterator.h"
#include "XdataFixture.h"

namespace {

using namespace test_chains;

// An object whose whole xdata is a chain the test gives, as no host would
// make it: for the shapes the host never produces.
class CannedObject : public AcDbEntity {
  public:
    // Takes over the chain and keeps it as a template; each read hands out a new copy.
    explicit CannedObject(Chain chain) : chain_(std::move(chain)) {}
    resbuf* xData(const wchar_t* regappName) const override {
        // Answers only the request for the whole xdata; a request for one application gets null.
        if (regappName != nullptr) return nullptr;
        resbuf* copy = nullptr;
        resbuf* tail = nullptr;
        for (const resbuf* n = chain_.get(); n != nullptr; n = n->rbnext) {
            resbuf* made = node(n->restype);
            made->resval = n->resval;
            if (n->restype == 1000 || n->restype == 1001 || n->restype == 1002) {
                // Copying resval also copied the string pointer. It is cleared and given its own
                // copy, or releasing the returned chain would free a string the template still
                // uses.
                made->resval.rstring = nullptr;
                if (n->resval.rstring) acutNewString(n->resval.rstring, made->resval.rstring);
            }
            (copy == nullptr ? copy : tail->rbnext) = made;
            tail = made;
        }
        return copy;
    }

  private:
    Chain chain_;
};

class ListTest : public XdataFixture {
  protected:
    // Writes one integer item under tag for each application, in order.
    void attach(const wchar_t* appName, const wchar_t* tag, int value) {
        // The store is temporary: once setXdata has written the item, the entity holds it and the
        // store can go.
        ArxDbgAppXdataX store(appName, &db);
        ASSERT_TRUE(store.setInteger(tag, value));
        ASSERT_EQ(store.setXdata(entity), Acad::eOk);
    }
    void attachThree() {
        attach(L"A", L"TA", 1);
        attach(L"B", L"TB", 2);
        attach(L"C", L"TC", 3);
    }
    // Joins the names in walk order with a space after each, so one comparison covers count and
    // order. The list must have no null entries, as each item is dereferenced.
    static std::wstring names(ArxDbgAppXdataXList& list) {
        std::wstring out;
        for (ArxDbgAppXdataXListIterator it(list); !it.done(); it.next()) {
            out += it.item()->getAppName();
            out += L" ";
        }
        return out;
    }
};

TEST_F(ListTest, SplitsTheObjectsXdataOneStorePerApplicationInOrder) {
    attachThree();
    ArxDbgAppXdataXList list(entity);
    ASSERT_EQ(list.entries(), 3);
    EXPECT_FALSE(list.isEmpty());
    EXPECT_EQ(names(list), L"A B C ");
    int value = 0;
    EXPECT_TRUE(list.at(0)->getInteger(L"TA", value));
    EXPECT_EQ(value, 1);
    // TB was written for application B, so finding it in the store of A would mean the groups had
    // run together.
    EXPECT_FALSE(list.at(0)->getInteger(L"TB", value));
    EXPECT_TRUE(list.at(2)->getInteger(L"TC", value));
    EXPECT_EQ(value, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(list.at(i)->isEmpty());
        EXPECT_EQ(held(*list.at(i)).find(L"1001"), 0u);  // no second name, no marker
        EXPECT_EQ(held(*list.at(i)).find(L"-3"), std::wstring::npos);
    }
}

TEST_F(ListTest, AStoreWrittenBackChangesOnlyItsApplication) {
    attachThree();
    ArxDbgAppXdataXList list(entity);
    ASSERT_TRUE(list.at(1)->setInteger(L"TB", 20));
    ASSERT_EQ(list.at(1)->setXdata(entity), Acad::eOk);
    // The full chain is compared, so the test also shows that B keeps its place between A and C
    // and that the neighbours are unchanged.
    EXPECT_EQ(persisted(nullptr),
              L"-3\n1001 \"A\"\n1000 \"TA\"\n1070 1\n1001 \"B\"\n1000 \"TB\"\n1070 20\n"
              L"1001 \"C\"\n1000 \"TC\"\n1070 3\n");
}

TEST_F(ListTest, LooksUpApplicationsIgnoringCase) {
    attachThree();
    ArxDbgAppXdataXList list(entity);
    EXPECT_TRUE(list.contains(L"A"));
    EXPECT_EQ(list.find(L"c"), 2);
    EXPECT_FALSE(list.contains(L"D"));
    EXPECT_EQ(list.find(nullptr), -1);
    // An index just outside the three entries, or at the limits of int, gives null.
    for (int index : {-1, 3, INT_MAX, INT_MIN}) EXPECT_EQ(list.at(index), nullptr) << index;
}

TEST_F(ListTest, AnObjectWithoutXdataOrNoObjectGivesAnEmptyList) {
    ArxDbgAppXdataXList list(entity);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.entries(), 0);
    ArxDbgAppXdataXList none(nullptr);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(ListTest, ChainsNoHostMakesStillSplitCleanly) {
    // No marker, stray nodes before the first name, an empty group at the end.
    CannedObject canned(chain({integer(9), text(1000, L"STRAY"), text(1001, L"A"), text(1000, L"T"),
                               integer(1), text(1001, L"LAST")}));
    ArxDbgAppXdataXList list(&canned);
    // The two nodes before the first 1001 belong to no application and are dropped. The names A
    // and LAST each open a store, the second without items.
    ASSERT_EQ(list.entries(), 2);
    EXPECT_EQ(held(*list.at(0)), L"1001 \"A\"\n1000 \"T\"\n1070 1\n");
    EXPECT_STREQ(list.at(1)->getAppName(), L"LAST");
    EXPECT_TRUE(list.at(1)->isEmpty());
}

TEST_F(ListTest, AddsAtEitherEndAndRemovesByName) {
    attach(L"A", L"TA", 1);
    attach(L"B", L"TB", 2);
    ArxDbgAppXdataXList list(entity);
    // The list takes ownership of the stores it is given, so the test does not delete them.
    list.prepend(new ArxDbgAppXdataX(L"FIRST", nullptr));
    list.append(new ArxDbgAppXdataX(L"LAST", nullptr));
    EXPECT_EQ(names(list), L"FIRST A B LAST ");
    // Matches the store named A despite the case; the next call names no store and changes
    // nothing.
    list.removeAndDestroy(L"a");
    list.removeAndDestroy(L"MISSING");
    EXPECT_EQ(names(list), L"FIRST B LAST ");
    // Without a name it empties the whole list, which can still be filled again afterwards.
    list.removeAndDestroy();
    EXPECT_TRUE(list.isEmpty());
    list.append(new ArxDbgAppXdataX(L"AGAIN", nullptr));
    EXPECT_EQ(names(list), L"AGAIN ");
}

TEST_F(ListTest, NullEntriesAreSkippedByLookUpAndDeletion) {
    attach(L"A", L"TA", 1);
    ArxDbgAppXdataXList list(entity);
    list.prepend(nullptr);
    EXPECT_EQ(list.entries(), 2);
    // The null entry still takes up index 0, so A is found at 1. A copy keeps the null in the same
    // place.
    EXPECT_EQ(list.find(L"A"), 1);
    ArxDbgAppXdataXList copy(list);
    EXPECT_EQ(copy.at(0), nullptr);
    EXPECT_EQ(copy.find(L"A"), 1);
}

TEST_F(ListTest, CopiesShareNothingWithTheirSource) {
    attach(L"A", L"TA", 1);
    attach(L"B", L"TB", 2);
    auto source = std::make_unique<ArxDbgAppXdataXList>(entity);
    ArxDbgAppXdataXList copy(*source);
    ArxDbgAppXdataXList assigned(nullptr);
    assigned = *source;
    ASSERT_EQ(copy.entries(), 2);
    EXPECT_NE(copy.at(0), source->at(0));
    // Changes the copy to 10 and then expects 1 in the source, which shows that the chains are
    // separate and not just the store objects.
    ASSERT_TRUE(copy.at(0)->setInteger(L"TA", 10));
    int value = 0;
    ASSERT_TRUE(source->at(0)->getInteger(L"TA", value));
    EXPECT_EQ(value, 1);
    source.reset();  // the copies outlive it
    ASSERT_TRUE(assigned.at(1)->getInteger(L"TB", value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(names(assigned), L"A B ");
    ArxDbgAppXdataXList& same = assigned;
    assigned = same;  // assignment to itself
    EXPECT_EQ(names(assigned), L"A B ");
    // Assigning an empty list has to release the two stores held so far; the fixture's node count
    // would show them otherwise.
    assigned = ArxDbgAppXdataXList(nullptr);
    EXPECT_TRUE(assigned.isEmpty());
}

// Iterators

class IteratorTest : public ListTest {};

// With no entries each move leaves the iterator done, and item returns null instead of failing.
TEST_F(IteratorTest, OnAnEmptyListIsDoneAtOnceAndStaysDone) {
    ArxDbgAppXdataXList list(entity);
    ArxDbgAppXdataXListIterator it(list);
    EXPECT_TRUE(it.done());
    EXPECT_EQ(it.item(), nullptr);
    it.next();
    EXPECT_TRUE(it.done());
    it.toLast();
    EXPECT_TRUE(it.done());
    it.previous();
    EXPECT_TRUE(it.done());
    it.toFirst();
    EXPECT_TRUE(it.done());
}

TEST_F(IteratorTest, WalksForwardsAndBackwards) {
    attachThree();
    ArxDbgAppXdataXList list(entity);
    ArxDbgAppXdataXListIterator it(list);
    EXPECT_EQ(it.item(), list.at(0));
    it.next();
    it.next();
    EXPECT_EQ(it.item(), list.at(2));
    // The third step leaves the last of the three stores, at index 2, and makes the iterator done.
    it.next();
    EXPECT_TRUE(it.done());
    it.next();  // from done to the first store
    EXPECT_EQ(it.item(), list.at(0));

    it.toLast();
    EXPECT_EQ(it.item(), list.at(2));
    it.previous();
    it.previous();
    EXPECT_EQ(it.item(), list.at(0));
    // Moving back from the first store makes the iterator done; it does not wrap round to the last
    // one.
    it.previous();
    EXPECT_TRUE(it.done());
    it.previous();  // a done iterator stays done
    EXPECT_TRUE(it.done());
    EXPECT_EQ(it.item(), nullptr);
    // After a backward walk has run out, toFirst puts the iterator on a store again.
    it.toFirst();
    EXPECT_EQ(it.item(), list.at(0));
}

}  // namespace
