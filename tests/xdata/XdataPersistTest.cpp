/*
 * Tests that xdata written through a store can be read back: by another store, after a trip
 * through a DXF file, and node by node in the chain the host holds. Each test fills an
 * ArxDbgAppXdataX with its setters, hands the items to the entity with setXdata, and looks at the
 * result through getXdata, the list or the helpers persisted and held. The last tests cover
 * refused writes, where setXdata returns an error status and the entity must stay as it was. The
 * stores get a database so that their application name is registered before setXdata, which the
 * host demands.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArxDbgAppXdataXList.h"
#include "ArxRbOper.h"
#include "HostCommandLine.h"
#include "TempFolder.h"
#include "XdataFixture.h"

namespace {

using namespace test_chains;

class PersistTest : public XdataFixture {
  protected:
    // A test's sink refers to a string local to the test body, so it must be gone before anything
    // else prints. The destructor runs even when an ASSERT has ended the body early.
    ~PersistTest() override { HostCommandLine::resetSink(); }
};

// The Overview's request: a client records a number on an entity, and any
// module reads it back.
TEST_F(PersistTest, OneRequestFromEndToEnd) {
    {
        // The writer goes out of scope before the reader is made, so the value can come only from
        // the entity.
        ArxDbgAppXdataX writer(L"APP", entity->database());
        writer.getXdata(entity);
        ASSERT_TRUE(writer.setLong(L"ID", 42));
        ASSERT_EQ(writer.setXdata(entity), Acad::eOk);
    }
    ArxDbgAppXdataX reader(L"APP", entity->database());
    reader.getXdata(entity);
    long value = 0;
    ASSERT_TRUE(reader.getLong(L"ID", value));
    EXPECT_EQ(value, 42);

    std::wstring printed;
    HostCommandLine::setSink([&printed](const std::wstring& text) { printed += text; });
    Chain all(entity->xData());
    ArxRbOper::printResbufChain(all.get());
    // Each node is printed after a line break, so the text starts with one and ends without. The
    // -3 node heads what xData returns, before the 1001 name.
    EXPECT_EQ(printed, L"\n(-3 . Start of Xdata)\n(1001 . \"APP\")\n(1000 . \"ID\")\n(1071 . 42)");
}

// The same request across a save: the items set through stores of two
// applications come back from the file through fresh stores and the list.
TEST_F(PersistTest, ItemsComeBackFromASavedDrawing) {
    {
        ArxDbgAppXdataX first(L"APP", &db);
        ASSERT_TRUE(first.setLong(L"ID", 42));
        ASSERT_TRUE(first.setString(L"NAME", L"caf\u00e9 \u4e2d"));
        // Numbers chosen to show lost digits: 0.1 has no exact binary form, and reading back the
        // same double can take 17 significant digits. The checks below compare exactly, without a
        // tolerance.
        ASSERT_TRUE(first.setPoint(L"AT", AcGePoint3d(0.1, -2.5, 1e300)));
        ASSERT_TRUE(first.setHandle(L"LINK", AcDbHandle(0x1A2B)));
        ASSERT_EQ(first.setXdata(entity), Acad::eOk);
        // setXdata replaces only the group of the store's own application, so the APP items must
        // survive this second write to the same entity.
        ArxDbgAppXdataX second(L"OTHER", &db);
        ASSERT_TRUE(second.setScale(L"SCALE", 1.0 / 3.0));
        ASSERT_EQ(second.setXdata(entity), Acad::eOk);
    }
    TempFolder folder;
    const std::wstring file = (folder / "drawing.dxf").wstring();
    ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);
    std::unique_ptr<AcDbDatabase> opened;
    std::wstring message;
    ASSERT_EQ(AcDbDatabase::dxfIn(file.c_str(), opened, &message), Acad::eOk) << message;
    AcDbObjectId id;
    // An object id belongs to one database, so the entity is found in the new one by its handle,
    // which the file keeps.
    ASSERT_EQ(opened->getAcDbObjectId(id, entity->objectHandle()), Acad::eOk);
    AcDbObject* saved = nullptr;
    ASSERT_EQ(acdbOpenObject(saved, id, AcDb::kForRead), Acad::eOk);

    ArxDbgAppXdataX reader(L"APP", opened.get());
    reader.getXdata(saved);
    long number = 0;
    CString name;
    AcGePoint3d at;
    AcDbHandle link;
    ASSERT_TRUE(reader.getLong(L"ID", number));
    ASSERT_TRUE(reader.getString(L"NAME", name));
    ASSERT_TRUE(reader.getPoint(L"AT", at));
    ASSERT_TRUE(reader.getHandle(L"LINK", link));
    EXPECT_EQ(number, 42);
    EXPECT_STREQ(name.GetString(), L"caf\u00e9 \u4e2d");
    EXPECT_EQ(at.x, 0.1);
    EXPECT_EQ(at.y, -2.5);
    EXPECT_EQ(at.z, 1e300);
    EXPECT_EQ(link, AcDbHandle(0x1A2B));

    ArxDbgAppXdataXList list(saved);
    // The list has one store per application, in the order of the groups: APP was written first
    // and is at 0, OTHER is at 1.
    ASSERT_EQ(list.entries(), 2);
    EXPECT_STREQ(list.at(0)->getAppName(), L"APP");
    double scale = 0;
    ASSERT_TRUE(list.at(1)->getScale(L"SCALE", scale));
    EXPECT_EQ(scale, 1.0 / 3.0);
    Chain before(entity->xData());
    Chain after(saved->xData());
    // Comparing the whole chains catches what the getters would miss, such as an extra node, a
    // changed order or another group code.
    EXPECT_EQ(describe(after.get()), describe(before.get()));
    saved->close();
}

// Pins the group code of each kind of value, for example 1070 for an integer but 1071 for a long,
// and 1010 to 1013 for the points and the direction. A setter and getter that shared a wrong code
// would still agree with each other, so the nodes themselves are compared.
TEST_F(PersistTest, TheHostHoldsTheTaggedLayoutNodeByNode) {
    ArxDbgAppXdataX store(L"APP", &db);
    ASSERT_TRUE(store.setInteger(L"I", 7));
    // -70000 lies outside the 16-bit range of a 1070 value, so it shows that a long is not cut
    // down to one.
    ASSERT_TRUE(store.setLong(L"L", -70000));
    ASSERT_TRUE(store.setReal(L"R", 0.5));
    ASSERT_TRUE(store.setDistance(L"D", 1.5));
    ASSERT_TRUE(store.setScale(L"SC", 2.5));
    ASSERT_TRUE(store.setString(L"S", L"text"));
    ASSERT_TRUE(store.setHandle(L"H", AcDbHandle(0x1A2B)));
    ASSERT_TRUE(store.setPoint(L"P", AcGePoint3d(1, 2, 3)));
    ASSERT_TRUE(store.setPosition(L"POS", AcGePoint3d(4, 5, 6)));
    ASSERT_TRUE(store.setDisplacement(L"DISP", AcGePoint3d(7, 8, 9)));
    // The vector must keep its length of 2 and not come back as a unit vector.
    ASSERT_TRUE(store.setDirection(L"DIR", AcGeVector3d(0, 0, 2)));
    // Tags match whatever their case, so this adds no item: the first one keeps its place and the
    // spelling I, and its value goes from 7 to 8.
    ASSERT_TRUE(store.setInteger(L"i", 8));  // rewrites I in place
    ASSERT_EQ(store.setXdata(entity), Acad::eOk);

    EXPECT_EQ(persisted(L"APP"),
              L"1001 \"APP\"\n"
              L"1000 \"I\"\n1070 8\n"
              L"1000 \"L\"\n1071 -70000\n"
              L"1000 \"R\"\n1040 0.5\n"
              L"1000 \"D\"\n1041 1.5\n"
              L"1000 \"SC\"\n1042 2.5\n"
              L"1000 \"S\"\n1000 \"text\"\n"
              L"1000 \"H\"\n1005 \"1A2B\"\n"
              L"1000 \"P\"\n1010 (1,2,3)\n"
              L"1000 \"POS\"\n1011 (4,5,6)\n"
              L"1000 \"DISP\"\n1012 (7,8,9)\n"
              L"1000 \"DIR\"\n1013 (0,0,2)\n");

    // A second store on the same object reads every item back.
    ArxDbgAppXdataX second(L"app", &db);
    // This store was made for "app" in lower case, and it finds the group written as APP all the
    // same.
    second.getXdata(entity);
    int integerValue = 0;
    long longValue = 0;
    double real = 0, distance = 0, scale = 0;
    CString textValue;
    AcDbHandle handle;
    AcGePoint3d pointValue, position, displacement;
    AcGeVector3d direction;
    EXPECT_TRUE(second.getInteger(L"I", integerValue));
    EXPECT_TRUE(second.getLong(L"L", longValue));
    EXPECT_TRUE(second.getReal(L"R", real));
    EXPECT_TRUE(second.getDistance(L"D", distance));
    EXPECT_TRUE(second.getScale(L"SC", scale));
    EXPECT_TRUE(second.getString(L"S", textValue));
    EXPECT_TRUE(second.getHandle(L"H", handle));
    EXPECT_TRUE(second.getPoint(L"P", pointValue));
    EXPECT_TRUE(second.getPosition(L"POS", position));
    EXPECT_TRUE(second.getDisplacement(L"DISP", displacement));
    EXPECT_TRUE(second.getDirection(L"DIR", direction));
    EXPECT_EQ(integerValue, 8);
    EXPECT_EQ(longValue, -70000);
    EXPECT_EQ(real, 0.5);
    EXPECT_EQ(distance, 1.5);
    EXPECT_EQ(scale, 2.5);
    EXPECT_STREQ(textValue, L"text");
    EXPECT_EQ(handle, AcDbHandle(0x1A2B));
    EXPECT_EQ(pointValue, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(position, AcGePoint3d(4, 5, 6));
    EXPECT_EQ(displacement, AcGePoint3d(7, 8, 9));
    EXPECT_EQ(direction, AcGeVector3d(0, 0, 2));
    CStringArray tags;
    second.GetFlagArray(tags);
    // Twelve set calls gave eleven items, listed in the order in which they were first set.
    ASSERT_EQ(tags.GetSize(), 11);
    EXPECT_STREQ(tags[0], L"I");
    EXPECT_STREQ(tags[10], L"DIR");
}

// The group read from the entity starts with the application name, and the store puts the name in
// front of what it hands out. If reading kept the name, each round of reading and writing would
// add another 1001 node.
TEST_F(PersistTest, ReadingAndWritingBackPassesTheNameOnce) {
    ArxDbgAppXdataX store(L"APP", &db);
    ASSERT_TRUE(store.setString(L"S", L"v"));
    ASSERT_EQ(store.setXdata(entity), Acad::eOk);
    store.getXdata(entity);
    EXPECT_EQ(held(store), L"1001 \"APP\"\n1000 \"S\"\n1000 \"v\"\n");
    ASSERT_EQ(store.setXdata(entity), Acad::eOk);
    EXPECT_EQ(persisted(L"APP"), L"1001 \"APP\"\n1000 \"S\"\n1000 \"v\"\n");
}

TEST_F(PersistTest, AnEmptyStoreRemovesTheApplicationsXdata) {
    ArxDbgAppXdataX store(L"APP", &db);
    ASSERT_TRUE(store.setInteger(L"I", 1));
    ASSERT_EQ(store.setXdata(entity), Acad::eOk);
    ASSERT_TRUE(store.remove(L"I"));
    ASSERT_EQ(store.setXdata(entity), Acad::eOk);
    // A store without items hands out just its 1001 node. The host must drop the group for it, and
    // not keep a bare name.
    EXPECT_EQ(entity->xData(L"APP"), nullptr);
    store.getXdata(entity);
    EXPECT_TRUE(store.isEmpty());
}

TEST_F(PersistTest, WritesNeedTheObjectOpenForWriteAndAnObject) {
    ArxDbgAppXdataX store(L"APP", &db);
    ASSERT_TRUE(store.setInteger(L"I", 1));
    EXPECT_EQ(store.setXdata(nullptr), Acad::eNullPtr);
    // The entity is open for write here, and must be closed before it can be opened for read.
    entity->close();
    AcDbObject* reader = nullptr;
    ASSERT_EQ(acdbOpenObject(reader, entityId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(store.setXdata(reader), Acad::eNotOpenForWrite);
    ASSERT_EQ(reader->upgradeOpen(), Acad::eOk);
    EXPECT_EQ(persisted(L"APP"), L"");
}

// Stores the host refuses: the store keeps its chain, setXdata returns the
// host's status, and the object keeps its old xdata.
struct HostRefusal {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    const wchar_t* appName;
    // When false, the store gets a null database and its name stays out of the table.
    bool registerFirst;
    // A plain function pointer, so the lambdas in the table below cannot capture anything.
    void (*fill)(ArxDbgAppXdataX&);
    Acad::ErrorStatus status;
};

class HostRefusalTest : public PersistTest, public ::testing::WithParamInterface<HostRefusal> {};

TEST_P(HostRefusalTest, KeepsTheStoreAndTheObjectAsTheyWere) {
    ArxDbgAppXdataX old(L"APP", &db);
    ASSERT_TRUE(old.setString(L"OLD", L"value"));
    ASSERT_EQ(old.setXdata(entity), Acad::eOk);
    // Null asks for the groups of all applications, so a change to the APP group shows even when
    // the store has another name.
    std::wstring before = persisted(nullptr);

    ArxDbgAppXdataX store(GetParam().appName, GetParam().registerFirst ? &db : nullptr);
    // For the APP cases this loads OLD, so the refused write carries the old item along with the
    // new ones.
    store.getXdata(entity);
    GetParam().fill(store);
    std::wstring chainBefore = held(store);
    EXPECT_EQ(store.setXdata(entity), GetParam().status);
    EXPECT_EQ(held(store), chainBefore);
    EXPECT_EQ(persisted(nullptr), before);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, HostRefusalTest,
    ::testing::Values(HostRefusal{"notRegistered", L"UNREGISTERED", false,
                                  [](ArxDbgAppXdataX& s) { s.setLong(L"ID", 1); },
                                  Acad::eRegappIdNotFound},
                      HostRefusal{"over16KiB", L"APP", true,
                                  [](ArxDbgAppXdataX& s) {
                                      // Each value stays within 255 characters, so only the total
                                      // breaks a rule: 40 times 250 is 10000 characters, which at
                                      // two bytes each is already 20000 bytes against the limit of
                                      // 16384.
                                      std::wstring value(250, L'x');
                                      for (int i = 0; i < 40; ++i) {
                                          s.setString(std::to_wstring(i).c_str(), value.c_str());
                                      }
                                  },
                                  Acad::eXdataSizeExceeded},
                      HostRefusal{"stringOver255", L"APP", true,
                                  [](ArxDbgAppXdataX& s) {
                                      // One character more than the 255 allowed, while the total
                                      // stays far below the size limit.
                                      std::wstring value(256, L'x');
                                      s.setString(L"LONG", value.c_str());
                                  },
                                  Acad::eStringTooLong}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
