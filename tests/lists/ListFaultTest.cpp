// Every allocation of the adding members of the string and name/object-id
// lists, failed in turn: a member adds its entry, or throws and leaves the
// list as it was.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "FaultLoop.h"
#include "ObjectIdFixture.h"
#include "SdSortedStrList.h"
#include "SdStrListIterator.h"
#include "SdStrObjIdList.h"
#include "SdStrObjIdListIterator.h"
#include "SdUnsortedStrList.h"

namespace {

using fault_loop::FaultPoint;
using Texts = std::vector<std::wstring>;

// GetNext returns the string at pos and moves pos on, to null after the tail, so the loop header
// needs no step of its own.
Texts contents(const SdStrList& list) {
    Texts out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        out.emplace_back(list.GetNext(pos).GetString());
    }
    return out;
}

// Joins each name and its id's handle into one text, such as L"b=5" for name b with handle 5, so
// that one comparison catches a wrong name, a wrong id or a wrong order.
Texts contents(const SdStrObjIdList& list) {
    Texts out;
    CString name;
    AcDbObjectId id;
    for (SdStrObjIdListIterator it(list); !it.done(); it.next()) {
        it.item(name, id);
        out.emplace_back(std::wstring(name.GetString()) + L"=" +
                         std::to_wstring(id.handle().value()));
    }
    return out;
}

// Runs add under point; true when it added, false when it threw bad_alloc,
// which only a fault may cause.
template <class Add>
bool addedOrThrew(FaultPoint& point, Add add) {
    try {
        // Only the add runs inside point.run; the callers fill and read their lists outside it.
        point.run(add);
        return true;
    } catch (const std::bad_alloc&) {
        EXPECT_TRUE(point.faulted()) << "out of memory with no fault";
        return false;
    }
}

// One adding member with the kind of list it runs on; add takes the base class, so Insert is
// reached through virtual dispatch.
struct StrAdd {
    const char* what;
    bool sorted;
    std::function<void(SdStrList&)> add;
    Texts after;  // the list of b, d once the add is done
};

// A text longer than any short-string buffer, so that its copy allocates.
const wchar_t kLong[] = L"c, a name long enough to be allocated";

class StrListFaultTest : public ::testing::TestWithParam<StrAdd> {};

TEST_P(StrListFaultTest, AddsTheStringOrThrowsLeavingTheListAsItWas) {
    const StrAdd& c = GetParam();
    fault_loop::walk("alloc", [&](FaultPoint& point) {
        // Each run gets fresh lists, so an entry added in one run can't show up in the next.
        SdSortedStrList sorted;
        SdUnsortedStrList unsorted;
        // The cast gives both branches the base type; two sibling classes have no common type for
        // the conditional operator.
        SdStrList& list = c.sorted ? static_cast<SdStrList&>(sorted) : unsorted;
        // AddTail places b and d by hand in ascending order, which the sorted list's Insert relies
        // on to find the place between them.
        list.AddTail(L"b");
        list.AddTail(L"d");
        if (addedOrThrew(point, [&] { c.add(list); })) {
            EXPECT_EQ(contents(list), c.after);
        } else {
            EXPECT_EQ(contents(list), (Texts{L"b", L"d"}));
        }
    });
}

// kLong starts with c, so a sorted insert must land between b and d. AddTail on the sorted list
// ignores the order and puts it after d.
INSTANTIATE_TEST_SUITE_P(
    AddingMembers, StrListFaultTest,
    ::testing::Values(
        StrAdd{"SortedInsert", true, [](SdStrList& l) { l.Insert(kLong); }, {L"b", kLong, L"d"}},
        StrAdd{"UnsortedInsert", false, [](SdStrList& l) { l.Insert(kLong); }, {L"b", L"d", kLong}},
        StrAdd{"AddHead", false, [](SdStrList& l) { l.AddHead(kLong); }, {kLong, L"b", L"d"}},
        StrAdd{"AddTail", true, [](SdStrList& l) { l.AddTail(kLong); }, {L"b", L"d", kLong}}),
    [](const auto& info) { return std::string(info.param.what); });

// The base class, and with it the database, is constructed before these members, so newId can
// already be called in their initialisers.
class StrObjIdListFaultTest : public ObjectIdFixture {
  protected:
    AcDbObjectId b = newId();
    AcDbObjectId d = newId();
    AcDbObjectId c = newId();
};

TEST_F(StrObjIdListFaultTest, AddsAndRenamesWholeOrThrowsLeavingTheListAsItWas) {
    struct Case {
        const char* what;
        std::function<void(SdStrObjIdList&)> change;
    };
    const Case cases[] = {
        {"AddHead", [&](SdStrObjIdList& l) { l.AddHead(kLong, c); }},
        {"AddTail", [&](SdStrObjIdList& l) { l.AddTail(kLong, c); }},
        {"AddAlpha", [&](SdStrObjIdList& l) { l.AddAlpha(kLong, c); }},
        {"Rename", [&](SdStrObjIdList& l) { l.Rename(L"b", kLong); }},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        // The same change on a separate list, run without a fault point, supplies the expected
        // result, so the cases need no hand-written lists. The runs below therefore check
        // agreement with an undisturbed change, not the order itself.
        Texts wanted;
        {
            SdStrObjIdList list;
            list.AddTail(L"b", b);
            list.AddTail(L"d", d);
            change.change(list);
            wanted = contents(list);
        }
        fault_loop::walk("alloc", [&](FaultPoint& point) {
            SdStrObjIdList list;
            list.AddTail(L"b", b);
            list.AddTail(L"d", d);
            // Taken before the change, so that a throwing Rename or add can be compared with both
            // the names and the ids held earlier.
            Texts before = contents(list);
            if (addedOrThrew(point, [&] { change.change(list); })) {
                EXPECT_EQ(contents(list), wanted);
            } else {
                EXPECT_EQ(contents(list), before);
            }
        });
    }
}

}  // namespace
