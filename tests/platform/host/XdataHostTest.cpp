/*
 * Exercises extended data on database objects: setXData takes a chain of groups, each opened by a
 * 1001 node with an application name, and xData gives back a fresh copy. The fixture owns a
 * database with one entity open for write; tests attach chains, then compare a textual description
 * of everything stored. Refused or failed writes must leave that description unchanged. Further
 * tests cover the size count of acdbXdSize, the limit per object, and a walk that fails one
 * allocation after another.
 */
#include <gtest/gtest.h>

#include <string>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "FaultLoop.h"
#include "HostHeapCounts.h"
#include "Repeat.h"
#include "TestChains.h"
#include "acedSysVar.h"

namespace {

using namespace test_chains;

// Goes through the host's variable table, where xData reports why it returned null. The
// out-of-memory test clears it before each read so that an older error is not taken for a new one.
void setErrno(int16_t value) {
    resbuf node{};
    node.restype = RTSHORT;
    node.resval.rint = value;
    ASSERT_EQ(acedSetVar(L"errno", &node), RTNORM);
}

// Uses EXPECT because the ASSERT macros return without a value and so only compile in void
// functions.
int errnoNow() {
    resbuf node{};
    EXPECT_EQ(acedGetVar(L"errno", &node), RTNORM);
    return node.resval.rint;
}

// A database with the applications APP and OTHER registered and one entity,
// open for write.
class XdataHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Taken before the applications and the entity exist, but after db was constructed as a
        // member, so whatever nodes db itself made belong to the baseline.
        nodesBefore = HostHeap::liveNodes();
        registerApp(L"APP");
        registerApp(L"OTHER");
        entity = new AcDbEntity;
        ASSERT_EQ(db.addAcDbObject(entityId, entity), Acad::eOk);
    }
    void TearDown() override {
        // Must come first: heldByEntity copies the xdata, and a fault still armed could make that
        // copy fail and the count come out as 0.
        FaultSites::reset();
        EXPECT_EQ(HostHeap::liveNodes(), nodesBefore + heldByEntity()) << "nodes leaked";
        // The entity has to be open at this point, so a test that closes it must open it again
        // before it ends.
        entity->close();
    }

    void registerApp(const wchar_t* name) {
        AcDbRegAppTable* table = nullptr;
        ASSERT_EQ(db.getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbRegAppTableRecord;
        ASSERT_EQ(record->setName(name), Acad::eOk);
        ASSERT_EQ(table->add(record), Acad::eOk);
        // Record and table are both closed again, since the next registration opens the same table
        // for write.
        record->close();
        table->close();
    }

    // Nodes the entity keeps: its xdata, counted from a copy of it.
    long heldByEntity() {
        Chain all(entity->xData());
        // The copy starts with a -3 marker that the entity does not store, hence the minus one: a
        // copy of -3, 1001, 1070 stands for two stored nodes. The copy itself is freed on return
        // and does not disturb the count.
        return all ? length(all.get()) - 1 : 0;
    }

    // Takes the chain by value, so it is freed as soon as the call returns. A host that kept
    // pointers into it would fail in the checks that follow.
    Acad::ErrorStatus set(Chain chain) { return entity->setXData(chain.get()); }

    std::wstring all() {
        Chain copy(entity->xData());
        return describe(copy.get());
    }

    long nodesBefore = 0;
    AcDbDatabase db;
    AcDbEntity* entity = nullptr;
    AcDbObjectId entityId;
};

TEST_F(XdataHostTest, AnObjectWithoutXdataGivesNull) {
    EXPECT_EQ(entity->xData(L"APP"), nullptr);
    EXPECT_EQ(entity->xData(), nullptr);
}

TEST_F(XdataHostTest, XdataComesBackAsANewChainUnderTheRegisteredName) {
    Chain written = chain({text(1001, L"app"), text(1000, L"ID"), longInteger(42)});
    ASSERT_EQ(entity->setXData(written.get()), Acad::eOk);
    written.reset();  // the object keeps no reference to the caller's chain

    Chain first(entity->xData(L"aPp"));
    EXPECT_EQ(describe(first.get()), L"1001 \"APP\"\n1000 \"ID\"\n1071 42\n");
    // Two links on from the name is the 1071 node: name, "ID", 42.
    first->rbnext->rbnext->resval.rlong = 7;  // a copy: the object is not changed
    Chain second(entity->xData(L"APP"));
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->rbnext->rbnext->resval.rlong, 42);
    // Null for a registered application that has nothing attached to this object.
    EXPECT_EQ(entity->xData(L"OTHER"), nullptr);
    EXPECT_EQ(entity->xData(L"ACAD"), nullptr);
}

TEST_F(XdataHostTest, EveryValueKindIsCopiedBothWays) {
    Chain written =
        chain({text(1001, L"APP"), text(1000, L"s"), text(1002, L"{"), text(1003, L"LAYER"),
               chunk(3), text(1005, L"1F"), point(1010, 1, 2, 3), point(1011, 4, 5, 6),
               point(1012, 7, 8, 9), point(1013, 0, 0, 1), real(1040, 1.5), real(1041, 2.5),
               real(1042, 3.5), integer(-7), longInteger(-70000), text(1002, L"}")});
    ASSERT_EQ(entity->setXData(written.get()), Acad::eOk);
    Chain back(entity->xData(L"APP"));
    EXPECT_EQ(describe(back.get()), describe(written.get()));
    // Four links on from the name: "s", "{", "LAYER", then the chunk. Its bytes are compared
    // directly, with the length given because the buffer need not end in a zero.
    resbuf* bytes = back->rbnext->rbnext->rbnext->rbnext;
    ASSERT_EQ(bytes->restype, 1004);
    EXPECT_EQ(std::string(bytes->resval.rbinary.buf, 3), "ZZZ");
}

TEST_F(XdataHostTest, AllXdataFollowsOneMarkerInTheOrderApplicationsWereFirstAttached) {
    ASSERT_EQ(set(chain({text(1001, L"OTHER"), integer(1)})), Acad::eOk);
    ASSERT_EQ(set(chain({text(1001, L"APP"), integer(2)})), Acad::eOk);
    // Replacing OTHER keeps its first place, although APP was attached in between.
    ASSERT_EQ(set(chain({text(1001, L"OTHER"), integer(3)})), Acad::eOk);
    EXPECT_EQ(all(), L"-3\n1001 \"OTHER\"\n1070 3\n1001 \"APP\"\n1070 2\n");

    // A bare name removes that application's xdata; attached again, it comes last.
    ASSERT_EQ(set(chain({text(1001, L"OTHER")})), Acad::eOk);
    EXPECT_EQ(all(), L"-3\n1001 \"APP\"\n1070 2\n");
    ASSERT_EQ(set(chain({text(1001, L"OTHER"), integer(4)})), Acad::eOk);
    EXPECT_EQ(all(), L"-3\n1001 \"APP\"\n1070 2\n1001 \"OTHER\"\n1070 4\n");
}

TEST_F(XdataHostTest, OneChainReplacesSeveralApplications) {
    ASSERT_EQ(set(chain({text(1001, L"APP"), integer(1)})), Acad::eOk);
    // Four groups in one chain: OTHER gets 2, APP has a bare name, ACAD gets 3 and then "acad"
    // gets 4. ACAD is accepted although the fixture does not register it.
    ASSERT_EQ(set(chain({text(1001, L"OTHER"), integer(2), text(1001, L"APP"), text(1001, L"ACAD"),
                         integer(3), text(1001, L"acad"), integer(4)})),
              Acad::eOk);
    // APP is removed; ACAD, named twice, keeps its later group.
    EXPECT_EQ(all(), L"-3\n1001 \"OTHER\"\n1070 2\n1001 \"ACAD\"\n1070 4\n");
}

TEST_F(XdataHostTest, NullStringsAreStoredEmpty) {
    ASSERT_EQ(set(chain({text(1001, L"APP"), text(1000, nullptr), text(1003, nullptr)})),
              Acad::eOk);
    Chain back(entity->xData(L"APP"));
    EXPECT_EQ(describe(back.get()), L"1001 \"APP\"\n1000 \"\"\n1003 \"\"\n");
}

// One chain that setXData must refuse, with the status it must give. make is a plain function
// pointer, so the chain is built while the test runs and its nodes fall inside the fixture's
// count.
struct Refusal {
    const char* what;
    Chain (*make)();
    Acad::ErrorStatus status;
};

class XdataRefusalTest : public XdataHostTest, public ::testing::WithParamInterface<Refusal> {};

// Stores a known group first: a refused chain must neither replace it nor add a part of its own.
TEST_P(XdataRefusalTest, ChangesNothing) {
    ASSERT_EQ(set(chain({text(1001, L"APP"), text(1000, L"KEEP"), integer(5)})), Acad::eOk);
    std::wstring before = all();
    Chain refused = GetParam().make();
    EXPECT_EQ(entity->setXData(refused.get()), GetParam().status);
    EXPECT_EQ(all(), before);
}

// Puts the bad node last, after a valid start for OTHER. A host that stored nodes while still
// checking them would leave that start behind.
Chain withCode(int code) {
    return chain({text(1001, L"OTHER"), integer(1), node(code)});
}

// The numbered codes lie in the gaps around the accepted ones: 999 is just below 1000, 1006 just
// above 1005, 1014 just above 1013, 1043 just above 1042, and 1069 and 1072 enclose 1070 and 1071.
INSTANTIATE_TEST_SUITE_P(
    Chains, XdataRefusalTest,
    ::testing::Values(
        Refusal{"null", [] { return Chain(); }, Acad::eNullPtr},
        Refusal{"no name first",
                [] {
                    return chain({text(1000, L"ID"), integer(1)});
                },
                Acad::eBadDxfSequence},
        Refusal{"marker first",
                [] {
                    return chain({node(-3), text(1001, L"APP"), integer(1)});
                },
                Acad::eBadDxfSequence},
        Refusal{"unregistered",
                [] {
                    return chain({text(1001, L"NOT_REGISTERED"), integer(1)});
                },
                Acad::eRegappIdNotFound},
        Refusal{"unregistered second group",
                [] {
                    // The bare APP would be a removal by itself, but the unknown name after it
                    // refuses the whole chain, so the stored group has to survive.
                    return chain({text(1001, L"APP"), text(1001, L"NOPE"), integer(1)});
                },
                Acad::eRegappIdNotFound},
        Refusal{"null name",
                [] {
                    return chain({text(1001, nullptr), integer(1)});
                },
                Acad::eRegappIdNotFound},
        Refusal{"code 999", [] { return withCode(999); }, Acad::eInvalidResBuf},
        Refusal{"code 1006", [] { return withCode(1006); }, Acad::eInvalidResBuf},
        Refusal{"code 1009", [] { return withCode(1009); }, Acad::eInvalidResBuf},
        Refusal{"code 1014", [] { return withCode(1014); }, Acad::eInvalidResBuf},
        Refusal{"code 1020", [] { return withCode(1020); }, Acad::eInvalidResBuf},
        Refusal{"code 1043", [] { return withCode(1043); }, Acad::eInvalidResBuf},
        Refusal{"code 1069", [] { return withCode(1069); }, Acad::eInvalidResBuf},
        Refusal{"code 1072", [] { return withCode(1072); }, Acad::eInvalidResBuf},
        Refusal{"host string type", [] { return withCode(RTSTR); }, Acad::eInvalidResBuf},
        Refusal{"marker inside", [] { return withCode(-3); }, Acad::eInvalidResBuf},
        Refusal{"negative chunk",
                [] {
                    return chain({text(1001, L"APP"), chunk(-1)});
                },
                Acad::eInvalidResBuf},
        Refusal{"chunk without bytes",
                [] {
                    Chain c = chain({text(1001, L"APP"), node(1004)});
                    c->rbnext->resval.rbinary.clen = 4;
                    return c;
                },
                Acad::eInvalidResBuf},
        Refusal{"string of 256 units",
                [] {
                    // The length counts UTF-16 units, not characters: 127 characters of two units
                    // each make 254, and "AB" brings it to 256, one too many.
                    std::wstring tooLong = repeat(L"\U0001F600", 127);
                    tooLong += L"AB";
                    return chain({text(1001, L"APP"), text(1000, tooLong.c_str())});
                },
                Acad::eStringTooLong}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            // Test names may hold only letters, digits and underscores, so "code 999" becomes
            // "code_999". The cast is needed because isalnum is undefined for negative values. The
            // names must still differ after the replacement.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST_F(XdataHostTest, AStringOf255UnitsIsTaken) {
    std::wstring longest = repeat(L"\U0001F600", 127);
    // 127 characters of two units and one of a single unit give 254 + 1 = 255, the longest that is
    // taken.
    longest += L"A";
    ASSERT_EQ(set(chain({text(1001, L"APP"), text(1000, longest.c_str())})), Acad::eOk);
    // Other string codes are not held to the limit.
    std::wstring layer(300, L'L');
    EXPECT_EQ(set(chain({text(1001, L"APP"), text(1003, layer.c_str())})), Acad::eOk);
}

TEST_F(XdataHostTest, AnObjectNotOpenForWriteRefusesAndStillReads) {
    ASSERT_EQ(set(chain({text(1001, L"APP"), integer(5)})), Acad::eOk);
    entity->close();
    EXPECT_EQ(entity->xData(L"APP"), nullptr);  // not open at all
    AcDbObject* reader = nullptr;
    ASSERT_EQ(acdbOpenObject(reader, entityId, AcDb::kForRead), Acad::eOk);
    // entity and reader are the same object, now open for read only, so the write through entity
    // is refused while all() still works.
    EXPECT_EQ(set(chain({text(1001, L"APP"), integer(6)})), Acad::eNotOpenForWrite);
    EXPECT_EQ(all(), L"-3\n1001 \"APP\"\n1070 5\n");
    // Returns the object to the write-open state the fixture set up; TearDown reads and closes it.
    reader->upgradeOpen();
}

TEST_F(XdataHostTest, AnObjectOutsideADatabaseHasNoRegisteredApplications) {
    // Names are looked up in the object's own database. This entity was never added to one, so
    // even APP is unknown to it.
    AcDbEntity loose;
    Chain written = chain({text(1001, L"APP"), integer(1)});
    EXPECT_EQ(loose.setXData(written.get()), Acad::eRegappIdNotFound);
}

// One node and the bytes it counts for. make returns a raw node, which the test puts into a Chain
// so that it is freed.
struct NodeSize {
    const char* what;
    resbuf* (*make)();
    long bytes;
};

class XdataSizeTest : public ::testing::TestWithParam<NodeSize> {};

TEST_P(XdataSizeTest, CountsCodeAndValue) {
    Chain one(GetParam().make());
    // Starts at -1 so that a size that was never written cannot pass for the marker's 0.
    long size = -1;
    ASSERT_EQ(acdbXdSize(one.get(), &size), RTNORM);
    EXPECT_EQ(size, GetParam().bytes);
}

// A node counts 2 bytes for its code plus its value. A string adds 2 for the length and 2 per
// UTF-16 unit, so "APP" gives 2 + 2 + 6 = 10 and one supplementary character 2 + 2 + 4 = 8. A
// chunk adds one length byte, a point three 8-byte reals, and the -3 marker counts nothing.
INSTANTIATE_TEST_SUITE_P(
    Nodes, XdataSizeTest,
    ::testing::Values(NodeSize{"name", [] { return text(1001, L"APP"); }, 2 + 2 + 6},
                      NodeSize{"empty string", [] { return text(1000, L""); }, 4},
                      NodeSize{"null string", [] { return text(1000, nullptr); }, 4},
                      NodeSize{"supplementary", [] { return text(1000, L"\U0001F600"); }, 8},
                      NodeSize{"chunk", [] { return chunk(10); }, 2 + 1 + 10},
                      NodeSize{"point", [] { return point(1013, 1, 2, 3); }, 26},
                      NodeSize{"real", [] { return real(1041, 1); }, 10},
                      NodeSize{"integer", [] { return integer(1); }, 4},
                      NodeSize{"long", [] { return longInteger(1); }, 6},
                      NodeSize{"marker", [] { return node(-3); }, 0}));

TEST(XdataSizeTest, NullSizeIsAnError) {
    EXPECT_EQ(acdbXdSize(nullptr, nullptr), RTERROR);
}

// The chain must have at least one node, since the first one is read without a check.
resbuf* lastOf(resbuf* chain) {
    while (chain->rbnext != nullptr) chain = chain->rbnext;
    return chain;
}

// APP's group made of chunks so that the object's xdata totals exactly bytes,
// given what OTHER already holds.
Chain groupOfTotal(long bytes, long otherBytes) {
    Chain group = chain({text(1001, L"APP")});
    // The 10 is the name node: 2 for the code, 2 for the length and 6 for "APP".
    long left = bytes - otherBytes - 10;
    resbuf* tail = group.get();
    while (left > 0) {
        // A chunk costs 3 bytes more than it holds, so a full one of 127 uses up 130. With 234
        // left, the first takes 127 and leaves 104, and the next takes 101 and leaves 0.
        long take = left >= 130 + 3 ? 127 : left - 3;
        if (take > 127) take = 127;
        // Links the new chunk and moves tail onto it in one step; from then on group owns it.
        tail = tail->rbnext = chunk(static_cast<int16_t>(take));
        left -= take + 3;
    }
    return group;
}

TEST_F(XdataHostTest, SixteenKibibytesOnOneObjectAndNotOneByteMore) {
    ASSERT_EQ(set(chain({text(1001, L"OTHER"), longInteger(1)})), Acad::eOk);
    // The name node of OTHER, 2 + 2 + 10, and its long, 2 + 4, together 20.
    const long otherBytes = 2 + 2 + 10 + 6;
    Chain exact = groupOfTotal(AcDbObject::kMaxXdataBytes, otherBytes);
    long size = 0;
    acdbXdSize(exact.get(), &size);
    // Checks the helper's arithmetic against acdbXdSize first; otherwise a wrong group size could
    // look like a wrong limit.
    ASSERT_EQ(size + otherBytes, AcDbObject::kMaxXdataBytes);
    Chain over = groupOfTotal(AcDbObject::kMaxXdataBytes + 1, otherBytes);

    EXPECT_EQ(entity->setXData(over.get()), Acad::eXdataSizeExceeded);
    EXPECT_EQ(entity->xData(L"APP"), nullptr);
    EXPECT_EQ(entity->setXData(exact.get()), Acad::eOk);
    // The limit holds for the whole object: OTHER cannot grow now.
    EXPECT_EQ(set(chain({text(1001, L"OTHER"), longInteger(1), integer(1)})),
              Acad::eXdataSizeExceeded);
    // Replacing a group counts its new size, not old and new together.
    EXPECT_EQ(entity->setXData(exact.get()), Acad::eOk);

    // Of a chain naming an application twice, its later group is the one
    // that counts: a removal after a group too big is taken, a group too big
    // after a removal is refused.
    Chain overThenRemoved = groupOfTotal(AcDbObject::kMaxXdataBytes + 1, otherBytes);
    // Written in lower case, so the host also has to see "app" and "APP" as one application when
    // it decides which group counts.
    lastOf(overThenRemoved.get())->rbnext = text(1001, L"app");
    EXPECT_EQ(entity->setXData(overThenRemoved.get()), Acad::eOk);
    EXPECT_EQ(entity->xData(L"APP"), nullptr);
    Chain removedThenOver = chain({text(1001, L"APP")});
    // release() hands the nodes over to the chain they are linked to. With get() two owners would
    // free them.
    removedThenOver->rbnext = groupOfTotal(AcDbObject::kMaxXdataBytes + 1, otherBytes).release();
    EXPECT_EQ(entity->setXData(removedThenOver.get()), Acad::eXdataSizeExceeded);
    EXPECT_EQ(entity->xData(L"APP"), nullptr);
}

TEST_F(XdataHostTest, OutOfMemoryLeavesTheObjectAsItWas) {
    ASSERT_EQ(set(chain({text(1001, L"APP"), text(1000, L"OLD"), integer(1)})), Acad::eOk);
    std::wstring before = all();
    // Built before the walks, so the allocations that fail are those of setXData and not of its
    // input. It adds one application and replaces another, so a half-done write would show in
    // either.
    Chain written = chain({text(1001, L"OTHER"), text(1000, L"A"), chunk(4), text(1001, L"APP"),
                           text(1000, L"NEW"), point(1010, 1, 2, 3)});
    fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
        Acad::ErrorStatus status = point.run([&] { return entity->setXData(written.get()); });
        if (status != Acad::eOk) {
            EXPECT_TRUE(point.faulted());
            EXPECT_EQ(status, Acad::eOutOfMemory);
            // Even with OTHER already copied, a failure in the APP group has to leave both
            // applications as they were.
            EXPECT_EQ(all(), before);
            return;
        }
        EXPECT_FALSE(point.faulted()) << "written although an allocation failed";
        // A successful write is undone by removing OTHER and putting back the old APP group, so
        // that the second walk starts from the same state as the first.
        EXPECT_EQ(entity->setXData(chain({text(1001, L"OTHER")}).get()), Acad::eOk);
        EXPECT_EQ(set(chain({text(1001, L"APP"), text(1000, L"OLD"), integer(1)})), Acad::eOk);
    });
    // The host keeps each node, its string or bytes included, in one block.
    long hostBlocks = fault_loop::walk("alloc.host", [&](fault_loop::FaultPoint& point) {
        if (point.run([&] { return entity->setXData(written.get()); }) != Acad::eOk) return;
        EXPECT_EQ(entity->setXData(chain({text(1001, L"OTHER")}).get()), Acad::eOk);
        EXPECT_EQ(set(chain({text(1001, L"APP"), text(1000, L"OLD"), integer(1)})), Acad::eOk);
    });
    // One block for each of the six nodes in written: two names, two strings, the chunk and the
    // point.
    EXPECT_EQ(hostBlocks, 6);
    ASSERT_EQ(entity->setXData(written.get()), Acad::eOk);
    std::wstring after = all();
    // A copy that cannot be made is null, and errno tells it from "none".
    for (const wchar_t* app : {L"APP", static_cast<const wchar_t*>(nullptr)}) {
        fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
            // Cleared outside point.run, so that only the read itself meets the fault.
            setErrno(0);
            Chain copy(point.run([&] { return entity->xData(app); }));
            EXPECT_EQ(copy.get() == nullptr, point.faulted());
            EXPECT_EQ(errnoNow(), copy.get() == nullptr ? Acad::eOutOfMemory : 0);
        });
    }
    // The counterpart: nothing is stored under NONE, so the result is null as well, but errno
    // stays 0.
    setErrno(0);
    EXPECT_EQ(entity->xData(L"NONE"), nullptr);
    EXPECT_EQ(errnoNow(), 0);
    EXPECT_EQ(all(), after);
}

}  // namespace
