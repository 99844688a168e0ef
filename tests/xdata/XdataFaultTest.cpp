// Every allocation of every store and list operation, failed in turn.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ArxDbgAppXdataXList.h"
#include "CMemoryException.h"
#include "FaultLoop.h"
#include "XdataFixture.h"

namespace {

using namespace test_chains;
using fault_loop::FaultPoint;

// One setter of each kind, with the tag of its item in a full store.
struct Setter {
    // Used as the gtest parameter name, so it must be unique and free of spaces and punctuation.
    const char* what;
    // Must differ from every other tag in the table, and from "NEW" and "ADDED", which the tests
    // use for items that are not there yet.
    const wchar_t* tag;
    bool (*set)(ArxDbgAppXdataX&, const wchar_t* tag);
};

const Setter kSetters[] = {
    {"Integer", L"INT", [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setInteger(t, 7); }},
    {"Long", L"LONG", [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setLong(t, 70000); }},
    {"Real", L"REAL", [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setReal(t, 1.5); }},
    {"Distance", L"DIST",
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setDistance(t, 2.5); }},
    {"Scale", L"SCALE", [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setScale(t, 3.5); }},
    {"String", L"STR",
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setString(t, L"a longer new text"); }},
    {"Handle", L"HANDLE",
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setHandle(t, AcDbHandle(0x2A)); }},
    {"Point", L"PT",
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setPoint(t, AcGePoint3d(1, 2, 3)); }},
    {"Position", L"POS",
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setPosition(t, AcGePoint3d(4, 5, 6)); }},
    {"Displacement", L"DISP",
     [](ArxDbgAppXdataX& s, const wchar_t* t) {
         return s.setDisplacement(t, AcGePoint3d(7, 8, 9));
     }},
    {"Direction", L"DIR",
     [](ArxDbgAppXdataX& s, const wchar_t* t) { return s.setDirection(t, AcGeVector3d(0, 1, 0)); }},
};

class XdataFaultTest : public XdataFixture {
  protected:
    // Fills store with one item of every kind (setting each tag once).
    static void fillEveryKind(ArxDbgAppXdataX& store) {
        // A failed ASSERT returns from this helper only; the caller carries on with a partly
        // filled store, and the test is still marked as failed.
        for (const Setter& setter : kSetters) ASSERT_TRUE(setter.set(store, setter.tag));
    }
    // Writes an item of every kind as APP's xdata on the entity.
    void attachEveryKind() {
        ArxDbgAppXdataX store(L"APP", &db);
        fillEveryKind(store);
        ASSERT_EQ(store.setXdata(entity), Acad::eOk);
    }
    // One store per application A, B and C, each with items of every kind.
    void attachThree() {
        // All three stores write to the same entity, each under its own application name, which
        // gives the list tests several stores to build and copy.
        for (const wchar_t* app : {L"A", L"B", L"C"}) {
            ArxDbgAppXdataX store(app, &db);
            fillEveryKind(store);
            ASSERT_EQ(store.setXdata(entity), Acad::eOk);
        }
    }
    // The stores of a list, each as its name and items.
    static std::wstring described(ArxDbgAppXdataXList& list) {
        // Joins the stores in list order, so a comparison of two such texts also catches a store
        // that is missing or out of place.
        std::wstring out;
        for (int i = 0; i < list.entries(); ++i) out += held(*list.at(i)) + L"\n";
        return out;
    }
    // What the list from the entity holds, made with no fault armed.
    std::wstring entityList() {
        ArxDbgAppXdataXList list(entity);
        return described(list);
    }
};

class SetterFaultTest : public XdataFaultTest, public ::testing::WithParamInterface<Setter> {};

// Every round builds its own store, and only the call inside point.run is exposed to the fault.
// Filling the store and taking its text stay outside, so a failure can only belong to the setter.
TEST_P(SetterFaultTest, OnANewTagAddsTheItemOrChangesNothing) {
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        ArxDbgAppXdataX store(L"APP", &db);
        fillEveryKind(store);
        std::wstring before = held(store);
        bool set = point.run([&] { return GetParam().set(store, L"NEW"); });
        if (!set) {
            EXPECT_TRUE(point.faulted()) << "refused with no fault";
            // Catches a half-made item, such as a tag node left behind when its value could not be
            // allocated.
            EXPECT_EQ(held(store), before);
        }
        // Ties the answer to the effect in both directions: true must mean the text changed, false
        // that it did not.
        EXPECT_EQ(set, held(store) != before);
    });
}

TEST_P(SetterFaultTest, OnAnExistingTagRewritesTheValueOrChangesNothing) {
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        ArxDbgAppXdataX store(L"APP", &db);
        fillEveryKind(store);
        std::wstring before = held(store);
        bool set = point.run([&] { return GetParam().set(store, GetParam().tag); });
        if (!set) {
            EXPECT_TRUE(point.faulted()) << "refused with no fault";
            // The old value must outlive a failed rewrite; a string, for example, may be released
            // only once its replacement exists.
            EXPECT_EQ(held(store), before);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SetterFaultTest, ::testing::ValuesIn(kSetters),
                         [](const auto& info) { return std::string(info.param.what); });

// A store left empty by a failed read looks like one read from an object without data. If it
// forgot the failure, setting one item and writing would replace all the items on the entity with
// that one.
TEST_F(XdataFaultTest, AFailedReadIsRememberedAndNeverWritesOverTheObject) {
    attachEveryKind();
    std::wstring original = persisted(L"APP");
    long points = fault_loop::walk("alloc", [&](FaultPoint& point) {
        ArxDbgAppXdataX store(L"APP", &db);
        point.run([&] { store.getXdata(entity); });
        // A store that holds anything must hold everything; a partial read is not accepted. The
        // round ends here because there is no failure to follow up.
        if (!store.isEmpty()) {
            EXPECT_EQ(held(store), original);
            return;
        }
        EXPECT_TRUE(point.faulted()) << "nothing read with no fault";
        ASSERT_TRUE(store.setString(L"NEW", L"only this"));
        // No fault is armed at this point, so the status can only come from the failure remembered
        // by the read.
        EXPECT_EQ(store.setXdata(entity), Acad::eOutOfMemory);
        EXPECT_EQ(persisted(L"APP"), original);
        // A later read that works clears the failure.
        store.getXdata(entity);
        EXPECT_EQ(held(store), original);
        // Writes back the same items, so the entity enters the next round unchanged.
        EXPECT_EQ(store.setXdata(entity), Acad::eOk);
    });
    // Guards against an empty pass: with no allocation to fail, the checks above would prove
    // nothing.
    EXPECT_GT(points, 0);
}

TEST_F(XdataFaultTest, AWriteStoresEveryItemOrLeavesTheObjectAsItWas) {
    attachEveryKind();
    std::wstring original = persisted(L"APP");
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        ArxDbgAppXdataX store(L"APP", &db);
        store.getXdata(entity);
        // Both edits are made before the fault is armed, one to an existing item and one new, so a
        // write that mixes old and new items matches neither text below.
        ASSERT_TRUE(store.setString(L"STR", L"changed"));
        ASSERT_TRUE(store.setInteger(L"ADDED", 3));
        std::wstring wanted = held(store);
        Acad::ErrorStatus status = point.run([&] { return store.setXdata(entity); });
        // Writing must not alter the store, whether it works or fails.
        EXPECT_EQ(held(store), wanted);
        if (status == Acad::eOk) {
            EXPECT_EQ(persisted(L"APP"), wanted);
        } else {
            EXPECT_EQ(status, Acad::eOutOfMemory);
            EXPECT_EQ(persisted(L"APP"), original);
        }
        // The entity is shared by all rounds, so a write that succeeded has to be undone before
        // the next one compares against original.
        ArxDbgAppXdataX restore(L"APP", &db);
        restore.adoptResbufChain(entity->xData(L"APP"));
        // The result is ignored because ADDED is on the entity only when the write succeeded.
        restore.remove(L"ADDED");
        // Must be the same text as the String entry in kSetters, or the restored data would not
        // equal original.
        ASSERT_TRUE(restore.setString(L"STR", L"a longer new text"));
        ASSERT_EQ(restore.setXdata(entity), Acad::eOk);
        ASSERT_EQ(persisted(L"APP"), original);
    });
}

TEST_F(XdataFaultTest, ACopyOfTheChainIsWholeOrNull) {
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        ArxDbgAppXdataX store(L"APP", &db);
        fillEveryKind(store);
        std::wstring before = held(store);
        Chain copy(point.run([&] { return store.allocResbufChain(); }));
        // Null is allowed only when a fault fired; a shortened copy is never accepted.
        if (copy.get() == nullptr) {
            EXPECT_TRUE(point.faulted()) << "no copy with no fault";
        } else {
            EXPECT_EQ(describe(copy.get()), before);
        }
        EXPECT_EQ(held(store), before);
    });
}

TEST_F(XdataFaultTest, AdoptingAChainAllocatesNothing) {
    long points = fault_loop::walk("alloc", [&](FaultPoint& point) {
        ArxDbgAppXdataX store(L"APP", &db);
        // Built outside point.run, so the allocations of the chain itself are not counted against
        // the adoption.
        resbuf* chain = link({node(-3), text(1001, L"APP"), text(1000, L"T"), integer(5)});
        point.run([&] { store.adoptResbufChain(chain); });
        // The leading -3 node must be gone, leaving the application node first.
        EXPECT_EQ(held(store),
                  describe(Chain(link({text(1001, L"APP"), text(1000, L"T"), integer(5)})).get()));
    });
    // Zero means the walk met no allocation to fail. Adoption has no result to report a failure
    // with, so it must relink the nodes it is given.
    EXPECT_EQ(points, 0);
}

// Runs make under point; true when it threw the class library's exception.
template <class Make>
bool throwsOutOfMemory(FaultPoint& point, Make make) {
    try {
        point.run(make);
        return false;
    } catch (CMemoryException* error) {
        // MFC exceptions are thrown by pointer and released with Delete(), not with the delete
        // operator.
        error->Delete();
        EXPECT_TRUE(point.faulted()) << "out of memory with no fault";
        return true;
    }
}

TEST_F(XdataFaultTest, AListFromAnObjectIsWholeOrThrowsLeavingNothing) {
    attachThree();
    std::wstring whole = entityList();
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        // The optional lets the constructor run inside point.run while the list outlives it; if
        // the constructor throws, the optional stays empty.
        std::optional<ArxDbgAppXdataXList> list;
        if (throwsOutOfMemory(point, [&] { list.emplace(entity); })) return;
        EXPECT_EQ(described(*list), whole);
    });
}

TEST_F(XdataFaultTest, AListCopyIsWholeOrThrowsLeavingNothing) {
    attachThree();
    std::wstring whole = entityList();
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        // Built before the fault is armed, so only the copy can fail.
        ArxDbgAppXdataXList source(entity);
        std::optional<ArxDbgAppXdataXList> copy;
        if (!throwsOutOfMemory(point, [&] { copy.emplace(source); })) {
            EXPECT_EQ(described(*copy), whole);
        }
        // Checked in both outcomes, since a copy must not disturb its source even when it is cut
        // short.
        EXPECT_EQ(described(source), whole);
    });
}

TEST_F(XdataFaultTest, AListAssignmentIsWholeOrThrowsLeavingTheTargetAsItWas) {
    attachThree();
    std::wstring whole = entityList();
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        ArxDbgAppXdataXList source(entity);
        ArxDbgAppXdataXList target(nullptr);
        // The raw pointer is handed to the list, and nothing in this test deletes it. The next
        // line finds the store at index 0, so a list made from null starts empty.
        target.append(new ArxDbgAppXdataX(L"OLD", nullptr));
        ASSERT_TRUE(target.at(0)->setInteger(L"KEPT", 1));
        std::wstring before = described(target);
        if (throwsOutOfMemory(point, [&] { target = source; })) {
            // OLD and its item must survive the throw, so the new stores have to be complete
            // before the old ones are let go.
            EXPECT_EQ(described(target), before);
        } else {
            // On success the old contents are replaced, not added to: OLD must no longer appear.
            EXPECT_EQ(described(target), whole);
        }
    });
}

}  // namespace
