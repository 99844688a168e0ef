#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbPoint.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "AcRxClass.h"
#include "DxfFaultLoop.h"
#include "DxfListing.h"
#include "TempFolder.h"
#include "TestChains.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace test_chains;

std::wstring wide(const std::filesystem::path& file) {
    return file.wstring();
}

// The wall time a call takes, in seconds.
template <class Call>
double secondsFor(Call call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every object's handle, class and xdata, in the database's order.
std::wstring everything(AcDbDatabase& db) {
    std::wstring out;
    for (int i = 0; i < db.numObjects(); ++i) {
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, db.objectIdAt(i), AcDb::kForRead), Acad::eOk);
        wchar_t handle[AcDbHandle::kTextLength];
        object->objectHandle().getIntoAsciiBuffer(handle, AcDbHandle::kTextLength);
        Chain all(object->xData());
        out += std::wstring(handle) + L" " + object->isA()->name() + L"\n" + describe(all.get());
        object->close();
    }
    return out;
}

// A file as another program may write it: CRLF line ends, padded codes,
// sections in another order, a comment, no header and no end-of-file group.
const std::string kLooseFile =
    "999\r\nmade by hand\r\n"
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n5\r\n2A\r\n  8\r\n0\r\n"
    "1001\r\nAPP\r\n  1070  \r\n  12 \r\n1000\r\n  padded value  \r\n"
    "  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nTABLES\r\n"
    "  0\r\nTABLE\r\n  2\r\nAPPID\r\n  5\r\n9\r\n"
    "  0\r\nAPPID\r\n  5\r\n12\r\n  2\r\nAPP\r\n 70\r\n0\r\n"
    "  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n";

// A file that gives a drawing's structure by hand, with a second table of
// applications.
const std::string kTwoAppTables =
    "  0\nSECTION\n  2\nTABLES\n"
    "  0\nTABLE\n  2\nAPPID\n  5\n9\n 70\n1\n"
    "  0\nAPPID\n  5\n12\n  2\nACAD\n 70\n0\n"
    "  0\nENDTAB\n"
    "  0\nTABLE\n  2\nAPPID\n  5\nA\n 70\n1\n"
    "  0\nAPPID\n  5\n13\n  2\nMORE\n 70\n0\n"
    "  0\nENDTAB\n"
    "  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n"
    "  0\nBLOCK_RECORD\n  5\n1F\n  2\n*Model_Space\n"
    "  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  0\nENDSEC\n  0\nEOF\n";

// A header with a variable, and a group before any variable's name.
const std::string kStrayHeaderGroup =
    "  0\nSECTION\n  2\nHEADER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n4\n  0\nENDSEC\n  0\nEOF\n";

class DxfInTest : public ::testing::Test {
  protected:
    // Saves db as version, opens the file and saves what it opened: the
    // bytes of both saves; empty on a failure.
    std::pair<std::string, std::string> writeReadWrite(const AcDbDatabase& db,
                                                       AcDb::DwgVersion version) {
        const auto first = folder / "first.dxf";
        const auto second = folder / "second.dxf";
        std::unique_ptr<AcDbDatabase> back;
        if (db.dxfOut(wide(first).c_str(), version) != Acad::eOk ||
            AcDbDatabase::dxfIn(wide(first).c_str(), back, &message) != Acad::eOk ||
            back->dxfOut(wide(second).c_str(), version) != Acad::eOk) {
            ADD_FAILURE() << "a save or an open failed: " << testing::PrintToString(message);
            return {};
        }
        return {TempFolder::read(first), TempFolder::read(second)};
    }

    // Has the independent writer write its drawing of release to made and
    // opens that into db.
    void openMadeByEzdxf(const std::filesystem::path& made, const char* release,
                         std::unique_ptr<AcDbDatabase>& db) {
        ASSERT_EQ(dxf_listing::makeByEzdxf(made, release), 0);
        ASSERT_EQ(AcDbDatabase::dxfIn(wide(made).c_str(), db, &message), Acad::eOk) << message;
    }

    // The object under handle A, opened in mode; null when it cannot be.
    static AcDbObject* openA(AcDbDatabase& db, AcDb::OpenMode mode) {
        AcDbObjectId id;
        AcDbObject* object = nullptr;
        EXPECT_EQ(db.getAcDbObjectId(id, AcDbHandle(0xA)), Acad::eOk);
        EXPECT_EQ(acdbOpenObject(object, id, mode), Acad::eOk);
        return object;
    }

    std::unique_ptr<AcDbDatabase> read(const std::string& bytes, Acad::ErrorStatus expected) {
        const auto file = folder / "in.dxf";
        TempFolder::write(file, bytes);
        std::unique_ptr<AcDbDatabase> db;
        message.clear();
        EXPECT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), db, &message), expected);
        return db;
    }

    TempFolder folder;
    std::wstring message;
};

// Xdata of every kind on an entity, a plain object and an application's
// record comes back node for node under the same handles, for both releases.
TEST_F(DxfInTest, WhatTheDatabaseWritesReadsBackNodeForNode) {
    AcDbDatabase db;
    dxf_listing::fillWithEveryKind(db);
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        SCOPED_TRACE(version);
        const auto file = folder / "drawing.dxf";
        ASSERT_EQ(db.dxfOut(wide(file).c_str(), version), Acad::eOk);
        std::unique_ptr<AcDbDatabase> back;
        ASSERT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), back, &message), Acad::eOk) << message;
        EXPECT_EQ(dxf_listing::xdataListing(*back), dxf_listing::xdataListing(db));
    }
}

TEST_F(DxfInTest, ReadsTheLooseFormsOtherProgramsWrite) {
    std::unique_ptr<AcDbDatabase> db = read(kLooseFile, Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    EXPECT_EQ(everything(*db),
              L"2A AcDbLine\n-3\n1001 \"APP\"\n1070 12\n1000 \"  padded value  \"\n"
              L"9 AcDbRegAppTable\n"
              L"12 AcDbRegAppTableRecord\n"
              L"2B AcDbRegAppTableRecord\n");
    AcDbRegAppTable* table = nullptr;
    ASSERT_EQ(db->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(table->has(L"APP"));
    EXPECT_TRUE(table->has(L"ACAD"));
    table->close();
}

// Saving what was opened gives the bytes of the file opened, whether the
// first save made up the drawing's structure or wrote what a file gave (a
// second table of applications, and the header's variables, included).
TEST_F(DxfInTest, WriteReadWriteGivesTheSameBytes) {
    AcDbDatabase made;
    dxf_listing::fillWithEveryKind(made);
    std::unique_ptr<AcDbDatabase> loose = read(kLooseFile, Acad::eOk);
    ASSERT_NE(loose, nullptr) << message;
    std::unique_ptr<AcDbDatabase> twoTables = read(kTwoAppTables, Acad::eOk);
    ASSERT_NE(twoTables, nullptr) << message;
    std::unique_ptr<AcDbDatabase> header = read(kStrayHeaderGroup, Acad::eOk);
    ASSERT_NE(header, nullptr) << message;
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        for (const AcDbDatabase* db : {&made, loose.get(), twoTables.get(), header.get()}) {
            SCOPED_TRACE(testing::Message() << version << (db == &made ? " made" : " read"));
            auto [first, second] = writeReadWrite(*db, version);
            EXPECT_FALSE(first.empty());
            EXPECT_EQ(second, first);
            if (db == header.get()) {
                EXPECT_NE(first.find("  9\n$INSUNITS\n 70\n4\n  0\nENDSEC\n"), std::string::npos);
            }
        }
    }
}

// A point, a line, a circle and a text come back as objects of their classes
// with their geometry, bit for bit.
TEST_F(DxfInTest, ModelledEntitiesReadBackWithTheirGeometry) {
    AcDbDatabase db;
    dxf_listing::registerApp(db, L"APP");
    dxf_listing::addModelledEntities(db);
    const auto file = folder / "drawing.dxf";
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(db.dxfOut(wide(file).c_str(), version), Acad::eOk);
        std::unique_ptr<AcDbDatabase> back;
        ASSERT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), back, &message), Acad::eOk) << message;
        const std::string listing = dxf_listing::xdataListing(*back);
        EXPECT_EQ(listing, dxf_listing::xdataListing(db));
        for (const char* kind : {"POINT", "LINE", "CIRCLE", "TEXT"}) {
            EXPECT_NE(listing.find(std::string(" ") + kind + "\ngeometry "), std::string::npos)
                << kind;
        }
    }
}

// Xdata that breaks the rules for callers still opens as the file has it,
// a string as long as the longest line too.
TEST_F(DxfInTest, KeepsXdataThatBreaksTheCallersRules) {
    constexpr size_t kLongestLine = 65535;
    std::string text =
        "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\nA\n1001\nUNREGISTERED\n1000\n" +
        std::string(kLongestLine, 'x') + "\n  0\nENDSEC\n  0\nEOF\n";
    std::unique_ptr<AcDbDatabase> db = read(text, Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    AcDbObject* object = openA(*db, AcDb::kForRead);
    ASSERT_NE(object, nullptr);
    Chain kept(object->xData(L"UNREGISTERED"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::wstring(kept->rbnext->resval.rstring), std::wstring(kLongestLine, L'x'));
    object->close();
}

// Strings of a file's xdata read back as the file gives them, and save and
// open again so, whatever their characters and length: ASCII, Latin-1 and
// beyond, empty, and either side of 255 characters.
TEST_F(DxfInTest, XdataStringsOfAnyCharactersAndLengthReadBackAsGiven) {
    const std::vector<std::wstring> strings = {L"plain",
                                               L"",
                                               L"caf\u00E9 \u00FF",
                                               L"\u0100 past Latin-1",
                                               L"\u4E2D\u6587",
                                               L"\U0001F600 astral",
                                               std::wstring(255, L'a'),
                                               std::wstring(256, L'b'),
                                               std::wstring(254, L'c') + L"\u00E9",
                                               std::wstring(255, L'd') + L"\u0101"};
    std::string file =
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\nA\n1001\nAPP\n";
    std::wstring expected = L"1001 \"APP\"\n";
    for (const std::wstring& string : strings) {
        file += "1000\n" + dxf_listing::utf8Of(string.c_str()) + "\n";
        expected += L"1000 \"" + string + L"\"\n";
    }
    file += "  0\nENDSEC\n  0\nEOF\n";
    std::unique_ptr<AcDbDatabase> db = read(file, Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    auto xdataOfA = [](AcDbDatabase& from) {
        AcDbObject* object = openA(from, AcDb::kForRead);
        if (object == nullptr) return std::wstring();
        Chain xdata(object->xData(L"APP"));
        object->close();
        return describe(xdata.get());
    };
    EXPECT_EQ(xdataOfA(*db), expected);
    const auto saved = folder / "saved.dxf";
    std::unique_ptr<AcDbDatabase> again;
    ASSERT_EQ(db->dxfOut(wide(saved).c_str(), AcDb::kDHL_1032), Acad::eOk);
    ASSERT_EQ(AcDbDatabase::dxfIn(wide(saved).c_str(), again, &message), Acad::eOk) << message;
    EXPECT_EQ(xdataOfA(*again), expected);
}

// Lines of every length from none to past two of the reader's blocks, so
// that line ends fall on every byte of a block and lines span blocks, read
// back whole with either line end, and with none after the last line.
TEST_F(DxfInTest, LinesOfEveryLengthReadBackWhole) {
    for (const std::string ending : {"\n", "\r\n"}) {
        SCOPED_TRACE(ending == "\n" ? "LF" : "CRLF");
        std::string file = "  0" + ending + "SECTION" + ending + "  2" + ending + "ENTITIES" +
                           ending + "  0" + ending + "POINT" + ending + "  5" + ending + "A" +
                           ending + "1001" + ending + "APP" + ending;
        std::wstring expected = L"1001 \"APP\"\n";
        for (size_t length = 0; length <= 140; ++length) {
            std::string value(length, static_cast<char>('a' + length % 26));
            file += "1000" + ending + value + ending;
            expected += L"1000 \"" + std::wstring(value.begin(), value.end()) + L"\"\n";
        }
        file += "  0" + ending + "ENDSEC" + ending + "  0" + ending + "EOF";
        std::unique_ptr<AcDbDatabase> db = read(file, Acad::eOk);
        ASSERT_NE(db, nullptr) << message;
        AcDbObject* object = openA(*db, AcDb::kForRead);
        ASSERT_NE(object, nullptr);
        Chain xdata(object->xData(L"APP"));
        object->close();
        EXPECT_EQ(describe(xdata.get()), expected);
    }
}

// A file's xdata, as the object keeps it, meets a caller's as the caller's
// own would: an application given twice keeps its last nodes in the place of
// its first, a lone name node removes, a caller replaces or removes what the
// file gave, and what the file gave counts toward the host's 16 KiB.
TEST_F(DxfInTest, AFilesXdataIsReplacedRemovedAndCountedAsACallersIs) {
    const std::string file =
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n  5\n9\n"
        "  0\nAPPID\n  5\n10\n  2\nAPP\n 70\n0\n  0\nAPPID\n  5\n11\n  2\nBIG\n 70\n0\n"
        "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
        "  0\nPOINT\n  5\nA\n"
        "1001\nAPP\n1070\n1\n1001\nBIG\n1000\n" +
        std::string(8000, 'b') +
        "\n1001\nLONE\n1001\napp\n1004\n0A0B\n1010\n1\n1020\n2\n1030\n3\n"
        "  0\nENDSEC\n  0\nEOF\n";
    std::unique_ptr<AcDbDatabase> db = read(file, Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    AcDbObject* object = openA(*db, AcDb::kForWrite);
    ASSERT_NE(object, nullptr);
    Chain all(object->xData());
    ASSERT_TRUE(all);
    EXPECT_EQ(describe(all->rbnext),
              L"1001 \"app\"\n1004 bytes:2\n1010 (1,2,3)\n1001 \"BIG\"\n1000 \"" +
                  std::wstring(8000, L'b') + L"\"\n");

    // 8000 characters count 16004 bytes: 384 bytes are left.
    Chain tooMuch(link({text(1001, L"APP"), text(1000, std::wstring(200, L'x').c_str())}));
    EXPECT_EQ(object->setXData(tooMuch.get()), Acad::eXdataSizeExceeded);
    Chain replacing(link({text(1001, L"APP"), integer(7)}));
    EXPECT_EQ(object->setXData(replacing.get()), Acad::eOk);
    Chain lone(link({text(1001, L"BIG")}));
    EXPECT_EQ(object->setXData(lone.get()), Acad::eOk);
    Chain left(object->xData());
    ASSERT_TRUE(left);
    EXPECT_EQ(describe(left->rbnext), L"1001 \"APP\"\n1070 7\n");
    object->close();
}

// Each real reads as the double nearest its text, as from_chars reads it:
// whole numbers, short fractions read at once, and the forms past them.
TEST_F(DxfInTest, RealsReadAsTheDoublesNearestTheirText) {
    // 5132.15 and the two after it do not read so by a product with a
    // power of a tenth, nor by adding up their digits' tenths.
    const std::vector<std::string> reals = {"0.1",
                                            "0.125",
                                            "-2.5",
                                            "5132.15",
                                            "-8.35846393",
                                            "26.78072",
                                            "99999999999999.9",
                                            "0.000000000000001",
                                            "-0.0",
                                            "7",
                                            "1.",
                                            ".5",
                                            "-.75",
                                            "0.30000000000000004",
                                            "1e5",
                                            "+1.5",
                                            "4503599627370497.5",
                                            "1.7976931348623157e308",
                                            "2.2250738585072014e-308"};
    std::string file =
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n  5\n9\n"
        "  0\nAPPID\n  5\n10\n  2\nAPP\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\nA\n1001\nAPP\n";
    for (const std::string& real : reals) file += "1040\n" + real + "\n";
    file += "  0\nENDSEC\n  0\nEOF\n";
    std::unique_ptr<AcDbDatabase> db = read(file, Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    AcDbObject* object = openA(*db, AcDb::kForRead);
    ASSERT_NE(object, nullptr);
    Chain all(object->xData(L"APP"));
    object->close();
    ASSERT_TRUE(all);
    const resbuf* node = all->rbnext;
    for (std::string real : reals) {
        SCOPED_TRACE(real);
        ASSERT_NE(node, nullptr);
        if (real.front() == '+') real.erase(0, 1);
        double expected = 0.0;
        std::from_chars(real.data(), real.data() + real.size(), expected);
        EXPECT_EQ(std::memcmp(&node->resval.rreal, &expected, sizeof expected), 0)
            << node->resval.rreal << " is not " << expected;
        node = node->rbnext;
    }
    EXPECT_EQ(node, nullptr);
}

// Handles near the largest open; a save needs handles above them for the
// tables and dictionaries it adds, and says so when none are left.
TEST_F(DxfInTest, HandlesNearTheLargestOpenAndSaveWhileHandlesAreLeft) {
    auto drawing = [](const std::string& handle) {
        return "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n  5\n9\n"
               "  0\nAPPID\n  5\nA\n  2\nACAD\n  0\nENDTAB\n  0\nENDSEC\n"
               "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\n" +
               handle + "\n1001\nACAD\n1070\n1\n  0\nENDSEC\n  0\nEOF\n";
    };
    const auto saved = folder / "saved.dxf";
    std::unique_ptr<AcDbDatabase> db = read(drawing("FFFFFFFFFFFFFF00"), Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    ASSERT_EQ(db->dxfOut(wide(saved).c_str()), Acad::eOk);
    std::unique_ptr<AcDbDatabase> again;
    ASSERT_EQ(AcDbDatabase::dxfIn(wide(saved).c_str(), again, &message), Acad::eOk) << message;
    AcDbObjectId id;
    ASSERT_EQ(again->getAcDbObjectId(id, AcDbHandle(0xFFFFFFFFFFFFFF00)), Acad::eOk);
    AcDbObject* point = nullptr;
    ASSERT_EQ(acdbOpenObject(point, id, AcDb::kForRead), Acad::eOk);
    Chain xdata(point->xData(L"ACAD"));
    EXPECT_EQ(describe(xdata.get()), L"1001 \"ACAD\"\n1070 1\n");
    point->close();

    for (const char* last : {"FFFFFFFFFFFFFFF0", "FFFFFFFFFFFFFFFF"}) {
        SCOPED_TRACE(last);
        std::filesystem::remove(saved);
        db = read(drawing(last), Acad::eOk);
        ASSERT_NE(db, nullptr) << message;
        EXPECT_EQ(db->dxfOut(wide(saved).c_str()), Acad::eHandlesExhausted);
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
}

// Each object read tells the kind of record it came from; one made in memory
// has none.
TEST_F(DxfInTest, ObjectsTellTheKindOfTheirRecord) {
    std::unique_ptr<AcDbDatabase> db = read(
        "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n  5\n2A\n  0\nLINE\n  5\n2B\n"
        "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n"
        "  0\nENDSEC\n  0\nEOF\n",
        Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    for (auto [handle, kind] : {std::pair<uint64_t, std::string>{0x2A, "LWPOLYLINE"},
                                {0x2B, "LINE"},
                                {0xC, "DICTIONARY"}}) {
        AcDbObjectId id;
        ASSERT_EQ(db->getAcDbObjectId(id, AcDbHandle(handle)), Acad::eOk);
        const char* found = acdbDxfRecordKind(db->objectOf(id));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string(found), kind);
    }
    AcDbEntity loose;
    EXPECT_EQ(acdbDxfRecordKind(&loose), nullptr);
    EXPECT_EQ(acdbDxfRecordKind(nullptr), nullptr);
}

// The table of applications ends at its ENDTAB: an APPID record after it is
// kept as any other record, not taken for an application, and the file saved
// opens again.
TEST_F(DxfInTest, TheTableOfApplicationsEndsAtItsEnd) {
    std::unique_ptr<AcDbDatabase> db = read(
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n  5\n9\n"
        "  0\nAPPID\n  5\nA\n  2\nACAD\n  0\nENDTAB\n  0\nAPPID\n  5\nB\n"
        "  0\nENDSEC\n  0\nEOF\n",
        Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    EXPECT_EQ(db->regAppTable()->numRecords(), 1);
    const auto saved = folder / "saved.dxf";
    ASSERT_EQ(db->dxfOut(wide(saved).c_str()), Acad::eOk);
    std::unique_ptr<AcDbDatabase> again;
    EXPECT_EQ(AcDbDatabase::dxfIn(wide(saved).c_str(), again, &message), Acad::eOk) << message;
}

// The table of applications and its records keep what the file gave them
// (flags, extension dictionaries, reactors), with the count of records the
// database has. A release 12 record, which has no subclass markers, gets them
// and keeps its flags.
TEST_F(DxfInTest, TheTableOfApplicationsKeepsWhatTheFileGaveIt) {
    const std::string structure =
        "  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n  0\nBLOCK_RECORD\n  5\n1F\n"
        "  2\n*Model_Space\n  0\nENDTAB\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  0\nDICTIONARY\n  5\n1E\n"
        "  0\nENDSEC\n  0\nEOF\n";
    const std::string head =
        "  0\nTABLE\n  2\nAPPID\n  5\n9\n102\n{ACAD_XDICTIONARY\n360\n1E\n102\n}\n330\n0\n"
        "100\nAcDbSymbolTable\n 70\n";
    const std::string app =
        "  0\nAPPID\n  5\n12\n102\n{ACAD_REACTORS\n330\n9\n102\n}\n330\n9\n"
        "100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n  2\nAPP\n 70\n1\n";
    std::unique_ptr<AcDbDatabase> given =
        read("  0\nSECTION\n  2\nTABLES\n" + head + "7\n" + app + "  0\nENDTAB\n" + structure,
             Acad::eOk);
    ASSERT_NE(given, nullptr) << message;
    std::unique_ptr<AcDbDatabase> r12 = read(
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n 70\n7\n"
        "  0\nAPPID\n  2\nAPP\n 70\n1\n  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n",
        Acad::eOk);
    ASSERT_NE(r12, nullptr) << message;
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        SCOPED_TRACE(version);
        auto [first, second] = writeReadWrite(*given, version);
        EXPECT_EQ(second, first);
        EXPECT_NE(first.find(head + "2\n"), std::string::npos);  // with ACAD, which the file lacks
        EXPECT_NE(first.find(app), std::string::npos);

        std::tie(first, second) = writeReadWrite(*r12, version);
        EXPECT_EQ(second, first);
        wchar_t table[AcDbHandle::kTextLength];
        r12->regAppTable()->objectHandle().getIntoAsciiBuffer(table, AcDbHandle::kTextLength);
        const std::string owner = dxf_listing::utf8Of(table);
        EXPECT_NE(
            first.find("  2\nAPPID\n  5\n" + owner + "\n330\n0\n100\nAcDbSymbolTable\n 70\n2\n"),
            std::string::npos);
        EXPECT_NE(first.find("\n330\n" + owner +
                             "\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n"
                             "  2\nAPP\n 70\n1\n"),
                  std::string::npos);
    }
}

// A section not known here is kept as it is, and the handles it names are
// no object's; the records a save makes up take none of them, so the saved
// file opens again. Its largest handle leaves none for those records.
TEST_F(DxfInTest, HandlesOfAKeptSectionAreNotGivenAgain) {
    const std::string kept = "  0\nSECTION\n  2\nODDITY\n  0\nTABLE\n  2\nAPPID\n  5\n";
    std::unique_ptr<AcDbDatabase> db = read(kept + "9\n  0\nENDSEC\n  0\nEOF\n", Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        const auto [first, second] = writeReadWrite(*db, version);
        EXPECT_NE(first.find("ODDITY"), std::string::npos);
        EXPECT_EQ(first, second);
    }
    EXPECT_EQ(read(kept + "FFFFFFFFFFFFFFFF\n  0\nENDSEC\n  0\nEOF\n", Acad::eBadDxfFile), nullptr);
    EXPECT_NE(message.find(L"no handle is left"), std::wstring::npos);
}

// A value whose line ends in a carriage return before its CRLF: a section's
// name, a record's kind or another value. A save keeps each as it was, so the
// file saved means the same: the section stays one not known here (and the
// record with xdata in it no object), the kind one not modelled.
TEST_F(DxfInTest, AValueEndingInACarriageReturnKeepsItsMeaning) {
    const std::string entity =
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nCIRCLE\r\n  5\r\n2A\r\n"
        "1001\r\nAPP\r\n1070\r\n12\r\n  0\r\nENDSEC\r\n";
    const std::pair<const char*, std::string> cases[] = {
        {"a section's name",
         "  0\r\nSECTION\r\n  2\r\nTABLES\r \r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n"
         "1001\r\nAPP\r\n1000\r\nx\r\n  0\r\nENDSEC\r\n"},
        {"a record's kind",
         "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\r\n  5\r\n2B\r\n"
         "1001\r\nAPP\r\n1070\r\n1\r\n  0\r\nENDSEC\r\n"},
        {"a layer's name",
         "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  5\r\n2B\r\n"
         "  8\r\nWALLS\r\r\n  0\r\nENDSEC\r\n"},
    };
    for (const auto& [name, section] : cases) {
        SCOPED_TRACE(name);
        std::unique_ptr<AcDbDatabase> db = read(entity + section + "  0\r\nEOF\r\n", Acad::eOk);
        ASSERT_NE(db, nullptr) << message;
        const std::string listed = dxf_listing::xdataListing(*db, false);
        for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
            SCOPED_TRACE(version);
            const auto [first, second] = writeReadWrite(*db, version);
            EXPECT_EQ(second, first);
            std::unique_ptr<AcDbDatabase> back = read(first, Acad::eOk);
            ASSERT_NE(back, nullptr) << message;
            EXPECT_EQ(dxf_listing::xdataListing(*back, false), listed);
        }
    }
}

// The header's handle seed is the next handle the file's maker would give:
// a save never gives a lower one, nor does an object added after opening get
// a handle below it. A seed below the file's handles, or one that does not
// read, gives way to the database's own.
TEST_F(DxfInTest, TheFilesHandleSeedIsNeverLowered) {
    const std::string apps =
        "  0\nTABLE\n  2\nAPPID\n  5\n9\n  0\nAPPID\n  5\nA\n  2\nACAD\n  0\nENDTAB\n";
    const std::string blockRecords =
        "  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n  0\nBLOCK_RECORD\n  5\n1F\n"
        "  2\n*Model_Space\n  0\nENDTAB\n";
    const std::string rest =
        "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\n2A\n  0\nENDSEC\n";
    const std::string dictionary =
        "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  0\nENDSEC\n";
    struct Case {
        const char* name;
        const char* seed;
        bool structured;
        uint64_t next;  // the handle an object added after opening gets
    } cases[] = {
        {"above the file's handles", "1000", true, 0x1000},
        {"above, no structure", "1000", false, 0x1000},
        {"below the file's handles", "5", true, 0x2B},
        {"not a number", "XYZ", true, 0x2B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("  0\nSECTION\n  2\nHEADER\n  9\n$HANDSEED\n  5\n") +
                                 c.seed + "\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n" + apps +
                                 (c.structured ? blockRecords + rest + dictionary : rest) +
                                 "  0\nEOF\n";
        std::unique_ptr<AcDbDatabase> db = read(file, Acad::eOk);
        ASSERT_NE(db, nullptr) << message;
        for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
            const auto [first, second] = writeReadWrite(*db, version);
            EXPECT_EQ(second, first);
            const std::string name = "$HANDSEED\n  5\n";
            const size_t at = first.find(name);
            ASSERT_NE(at, std::string::npos);
            // Without the structure, the save's own records take the handles from the seed on.
            const uint64_t madeUp = c.structured ? 0 : 25;
            EXPECT_EQ(std::stoull(first.substr(at + name.size()), nullptr, 16), c.next + madeUp);
        }
        AcDbObjectId id;
        ASSERT_EQ(db->addAcDbObject(id, new AcDbObject), Acad::eOk);
        EXPECT_EQ(db->objectOf(id)->objectHandle().value(), c.next);
    }
}

// Files that give no drawing structure (no block record table, no root
// dictionary), as release 12 and hand-made files are: the save makes the
// structure up and keeps the file's own table records and blocks.
struct StructurelessFile {
    const char* name;
    std::string tables;  // records after the table of applications
    std::string blocks;  // the BLOCKS section's records
    std::string kept;    // a record the save must hold
    const char* record;  // its kind, and how many of it the save holds
    size_t count;
};

const StructurelessFile kStructurelessFiles[] = {
    {"a layer with xdata",
     "  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nWALLS\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n"
     "1001\nAPP\n1000\nwalls\n  0\nENDTAB\n",
     "", "  2\nWALLS\n", "LAYER", 2},
    {"layer 0 and its line type given by the file",
     "  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  2\nCONTINUOUS\n 70\n0\n  3\nSolid\n 72\n65\n"
     " 73\n0\n 40\n0.0\n1001\nAPP\n1070\n1\n  0\nENDTAB\n"
     "  0\nTABLE\n  2\nLAYER\n 70\n1\n1001\nAPP\n1000\non the table\n"
     "  0\nLAYER\n  2\n0\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n1001\nAPP\n1000\nzero\n  0\nENDTAB\n",
     "", " 62\n3\n", "LTYPE", 3},
    {"a second table of layers",
     "  0\nTABLE\n  2\nLAYER\n  5\n70\n1001\nAPP\n1000\nfirst\n"
     "  0\nLAYER\n  5\n71\n  2\nA\n 70\n0\n  0\nENDTAB\n"
     "  0\nTABLE\n  2\nLAYER\n  5\n72\n1001\nAPP\n1000\nsecond\n"
     "  0\nLAYER\n  5\n73\n  2\nB\n 70\n0\n1001\nAPP\n1070\n4\n  0\nENDTAB\n",
     "", "  2\nLAYER\n  5\n70\n", "TABLE", 10},
    {"a dimension style with xdata and no handle, whose handle code is 105",
     "  0\nTABLE\n  2\nDIMSTYLE\n 70\n1\n  0\nDIMSTYLE\n  2\nDS1\n 70\n0\n"
     "1001\nAPP\n1070\n5\n  0\nENDTAB\n",
     "", "  2\nDS1\n", "DIMSTYLE", 2},
    {"a user block with a text with xdata, and paper space's block", "",
     "  0\nBLOCK\n  8\n0\n  2\nB1\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n  3\nB1\n"
     "  0\nTEXT\n  8\n0\n 10\n1\n 20\n2\n 30\n0\n 40\n2.5\n  1\nhi\n1001\nAPP\n1000\nin block\n"
     "  0\nENDBLK\n  8\n0\n"
     "  0\nBLOCK\n  8\n0\n  2\n*PAPER_SPACE\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n1001\nAPP\n1070\n2\n"
     "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n1001\nAPP\n1070\n3\n"
     "  0\nENDBLK\n  8\n0\n",
     "  2\nB1\n", "BLOCK", 3},
};

// A file of count points with xdata, the i-th at x = i with the string
// "point i"; 12000 take about 740 KB, long enough for a read to report
// progress several times.
std::string manyPoints(int count = 12000) {
    std::string big = "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < count; ++i) {
        big += "  0\nPOINT\n  8\n0\n 10\n" + std::to_string(i) +
               "\n 20\n0\n 30\n0\n1001\nAPP\n1000\npoint " + std::to_string(i) + "\n";
    }
    return big + "  0\nENDSEC\n  0\nEOF\n";
}

// A structureless file with those tables and blocks, an application and a point.
std::string structurelessFile(const std::string& tables, const std::string& blocks) {
    return "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n 70\n1\n"
           "  0\nAPPID\n  2\nAPP\n 70\n0\n  0\nENDTAB\n" +
           tables + "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n" + blocks +
           "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  8\n0\n 10\n0\n 20\n0\n"
           " 30\n0\n  0\nENDSEC\n  0\nEOF\n";
}

TEST_F(DxfInTest, AStructurelessFileSavedAgainKeepsItsTablesAndBlocks) {
    for (const StructurelessFile& c : kStructurelessFiles) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbDatabase> db = read(structurelessFile(c.tables, c.blocks), Acad::eOk);
        ASSERT_NE(db, nullptr) << message;
        const std::string listed = dxf_listing::xdataListing(*db, false);
        ASSERT_NE(listed.find("app APP"), std::string::npos);
        for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
            SCOPED_TRACE(version);
            auto [first, second] = writeReadWrite(*db, version);
            EXPECT_EQ(second, first);
            EXPECT_NE(first.find(c.kept), std::string::npos);
            size_t count = 0;
            const std::string record = std::string("  0\n") + c.record + "\n";
            for (size_t at = first.find(record); at != std::string::npos;
                 at = first.find(record, at + 1)) {
                ++count;
            }
            EXPECT_EQ(count, c.count);
            std::unique_ptr<AcDbDatabase> back = read(first, Acad::eOk);
            ASSERT_NE(back, nullptr) << message;
            EXPECT_EQ(dxf_listing::xdataListing(*back, false), listed);
        }
    }
}

// A structureless file with two user blocks, B1 and Door, and inserts of
// both: its tables (applications and layers), the rest of it, and a table of
// block records giving Door's, to go between them.
const std::string kBlocksTables =
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n 70\n1\n"
    "  0\nAPPID\n  2\nAPP\n 70\n0\n  0\nENDTAB\n"
    "  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nWALLS\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n"
    "1001\nAPP\n1000\nwalls\n  0\nENDTAB\n";
const std::string kBlocksRest =
    "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  8\n0\n  2\n*MODEL_SPACE\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nENDBLK\n  8\n0\n"
    "  0\nBLOCK\n  8\n0\n  2\nB1\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n  3\nB1\n"
    "  0\nTEXT\n  8\nWALLS\n 10\n1\n 20\n2\n 30\n0\n 40\n2.5\n  1\nhi\n"
    "1001\nAPP\n1000\nin B1\n"
    "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nVERTEX\n  8\n0\n 10\n1\n 20\n1\n 30\n0\n1001\nAPP\n1000\nvertex\n"
    "  0\nSEQEND\n  8\n0\n  0\nENDBLK\n  8\n0\n"
    "  0\nBLOCK\n  8\n0\n  2\nDoor\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n1001\nAPP\n1070\n7\n"
    "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n1001\nAPP\n1070\n3\n"
    "  0\nCIRCLE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n1\n"
    "  0\nENDBLK\n  8\n0\n1001\nAPP\n1000\nend\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nINSERT\n  8\nWALLS\n  2\nB1\n 10\n5\n 20\n5\n 30\n0\n1001\nAPP\n1070\n1\n"
    "  0\nINSERT\n  8\n0\n 66\n1\n  2\nDoor\n 10\n9\n 20\n0\n 30\n0\n"
    "  0\nATTRIB\n  8\n0\n 10\n9\n 20\n0\n 30\n0\n 40\n1\n  1\nwood\n  2\nMAT\n 70\n0\n"
    "  0\nSEQEND\n  8\n0\n"
    "  0\nLINE\n  8\n0\n 67\n1\n 10\n0\n 20\n0\n 30\n0\n 11\n2\n 21\n2\n 31\n0\n"
    "  0\nENDSEC\n  0\nEOF\n";
const std::string kDoorRecord =
    "  0\nTABLE\n  2\nBLOCK_RECORD\n  0\nBLOCK_RECORD\n  2\nDoor\n  0\nENDTAB\n";

// Every entity of the saved file that ezdxf lists names its owner after its
// handle: its polyline or insert for a vertex, attribute or end of sequence,
// else the block record of its block or space, as ezdxf gives it from where
// the entity lies (ezdxf makes up an owner of its own where a file has none,
// and gives attributes their insert's owner).
void expectEntityOwners(const std::string& file, const std::string& listing) {
    std::map<std::string, std::pair<std::string, std::string>> entities;  // kind, owner
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, handle, kind, owner;
        words >> word >> handle >> kind;
        if (word != "entity") continue;
        while (words >> word) {
            if (word.rfind("owner=", 0) == 0) owner = word.substr(6);
        }
        entities[handle] = {kind, owner};
    }
    size_t checked = 0;
    for (const auto& [handle, entity] : entities) {
        const std::string& kind = entity.first;
        const bool follows = kind == "VERTEX" || kind == "ATTRIB" || kind == "SEQEND";
        const bool drawn = follows || kind == "TEXT" || kind == "LINE" || kind == "CIRCLE" ||
                           kind == "INSERT" || kind == "POLYLINE";
        const std::string record = "  0\n" + kind + "\n  5\n" + handle + "\n";
        const size_t at = file.find(record);
        if (!drawn || at == std::string::npos) continue;  // ezdxf's own, or no entity
        SCOPED_TRACE(kind + " " + handle);
        const size_t owner = at + record.size();
        ASSERT_EQ(file.compare(owner, 4, "330\n"), 0);
        const std::string named = file.substr(owner + 4, file.find('\n', owner + 4) - owner - 4);
        if (follows) {
            const std::string parent = entities[named].first;
            EXPECT_TRUE(parent == "POLYLINE" || parent == "INSERT") << parent;
        } else {
            EXPECT_EQ(named, entity.second);
        }
        ++checked;
    }
    // A text, a polyline with two vertices and its end, a line and a circle in
    // the blocks; two inserts, an attribute and its end, a line in paper space.
    EXPECT_EQ(checked, 12u);
}

// Saved, every block of a structureless file has a block record that owns its
// BLOCK and ENDBLK: the file's own where its table of block records gives one
// (the second file), else one made up; every entity names its owner. ezdxf
// finds each block under its record with its entities, reads the same xdata,
// and its audit finds no error.
TEST_F(DxfInTest, AStructurelessFileSavedGivesEachBlockItsRecordAndEachEntityItsOwner) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent reader is a Python program, which the Windows build lacks";
#endif
    struct Block {
        const char* name;
        size_t entities;
    };
    const Block kBlocks[] = {{"B1", 2}, {"Door", 2}};
    for (const std::string& file :
         {kBlocksTables + kBlocksRest, kBlocksTables + kDoorRecord + kBlocksRest}) {
        const bool givesDoor = file.find(kDoorRecord) != std::string::npos;
        SCOPED_TRACE(givesDoor ? "the file gives Door's block record" : "no block record");
        std::unique_ptr<AcDbDatabase> db = read(file, Acad::eOk);
        ASSERT_NE(db, nullptr) << message;
        std::string fileDoorRecord;
        for (int i = 0; i < db->numObjects(); ++i) {
            const AcDbObject* object = db->objectOf(db->objectIdAt(i));
            const char* kind = acdbDxfRecordKind(object);
            if (kind == nullptr || std::string(kind) != "BLOCK_RECORD") continue;
            wchar_t digits[AcDbHandle::kTextLength];
            object->objectHandle().getIntoAsciiBuffer(digits, AcDbHandle::kTextLength);
            fileDoorRecord = dxf_listing::utf8Of(digits);
        }
        ASSERT_EQ(fileDoorRecord.empty(), !givesDoor);
        for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
            SCOPED_TRACE(version);
            auto [first, second] = writeReadWrite(*db, version);
            EXPECT_EQ(second, first);
            const auto saved = folder / "first.dxf";
            EXPECT_EQ(dxf_listing::withoutKinds(dxf_listing::readByEzdxf(saved, folder)),
                      dxf_listing::withoutKinds(dxf_listing::xdataListing(*db, false)));
            const std::string listing = dxf_listing::readByEzdxf(saved, folder, false, true);
            EXPECT_EQ(listing.rfind("audit 0\n", 0), 0u) << listing;
            for (const Block& block : kBlocks) {
                SCOPED_TRACE(block.name);
                const size_t at = listing.find(std::string("\nblock ") + block.name + " record=");
                ASSERT_NE(at, std::string::npos) << listing;
                std::istringstream line(listing.substr(at + 1, listing.find('\n', at + 1) - at));
                std::string word, name, record, begin, end;
                line >> word >> name >> record >> begin >> end;
                record = record.substr(record.find('=') + 1);
                EXPECT_EQ(begin.substr(begin.find(':') + 1), record);
                EXPECT_EQ(end.substr(end.find(':') + 1), record);
                // ezdxf links a block to a record of its own when the file
                // has none, so the owners are read from the file too.
                for (const std::string& ends : {begin, end}) {
                    const std::string handle =
                        ends.substr(ends.find('=') + 1, ends.find(':') - ends.find('=') - 1);
                    EXPECT_NE(first.find("\n  5\n" + handle + "\n330\n" + record + "\n"),
                              std::string::npos)
                        << handle;
                }
                if (givesDoor && name == "Door") {
                    EXPECT_EQ(record, fileDoorRecord);
                }
                size_t entities = 0;
                while (line >> word) ++entities;
                EXPECT_EQ(entities, block.entities);
                EXPECT_NE(first.find("  0\nBLOCK_RECORD\n  5\n" + record + "\n"),
                          std::string::npos);
            }
            size_t records = 0;
            for (size_t at = first.find("  0\nBLOCK_RECORD\n"); at != std::string::npos;
                 at = first.find("  0\nBLOCK_RECORD\n", at + 1)) {
                ++records;
            }
            EXPECT_EQ(records, 4u);  // model and paper space, B1 and Door
            expectEntityOwners(first, dxf_listing::readByEzdxf(saved, folder, true));
        }
    }
}

TEST_F(DxfInTest, BadInputGivesAStatusAndALineAndNoDatabase) {
    const std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
    const std::string end = "  0\nENDSEC\n  0\nEOF\n";
    struct Case {
        std::string text;
        std::wstring message;
    } cases[] = {
        {"", L"the file is empty"},
        {std::string("AC1015\0\0\0\x01", 10), L"the file is a binary drawing file"},
        {std::string("Binary DXF\r\n\x1a\0\x02\0", 16), L"the file is a binary drawing file"},
        {entities + "  0\nPOINT\n  5\n", L"line 7: the group code has no value"},
        {entities + "  0\nPOINT\n  5\nA\n", L"line 1: the section ENTITIES never ends"},
        {entities + "  x0\nPOINT\n" + end, L"line 5: the group code \"  x0\" is not a number"},
        {entities + "40000\nPOINT\n" + end, L"line 5: the group code 40000 is out of range"},
        {entities + "  0\nPOINT\n  5\nZZ\n" + end, L"line 8: the handle is not a hexadecimal"},
        {entities + "  0\nPOINT\n  5\nFFFFFFFFFFFFFFFF\n" + end,
         L"no handle is left for the table of applications"},
        {entities + "  0\nPOINT\n  5\nFFFFFFFFFFFFFFFE\n  0\nPOINT\n" + end,
         L"line 9: no handle is left for it"},
        {entities + "  0\nPOINT\n  5\nA\n  0\nLINE\n  5\na\n" + end,
         L"line 9: the handle is used twice"},
        {entities + "  0\nPOINT\n1001\nAPP\n1070\nabc\n" + end,
         L"line 10: the value does not fit its group code"},
        {entities + "  0\nPOINT\n1001\nAPP\n1070\n40000\n" + end,
         L"line 10: the value does not fit its group code"},
        {entities + "  0\nPOINT\n1001\nAPP\n1070\n-32769\n" + end,
         L"line 10: the value does not fit its group code"},
        {entities + "  0\nPOINT\n1001\nAPP\n1071\n2147483648\n" + end,
         L"line 10: the value does not fit its group code"},
        {entities + "  0\nPOINT\n1001\nAPP\n1071\n-\n" + end,
         L"line 10: the value does not fit its group code"},
        {entities + "  0\nPOINT\n1001\nAPP\n1040\n1.2.3\n" + end,
         L"line 10: the value does not fit its group code"},
        {entities + "  0\nPOINT\n1001\nAPP\n1004\nABC\n" + end,
         L"line 10: the value does not fit its group code"},
        {entities + "  0\nPOINT\n1001\nAPP\n1020\n1\n" + end,
         L"line 9: the group code 1020 does not belong in xdata"},
        {entities + "  0\nPOINT\n1001\nAPP\n1000\n" + std::string(65536, 'x') + "\n" + end,
         L"line 10: the line is longer than 65535 bytes"},
        {"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n  0\nENDSEC\n" + entities +
             "  0\nPOINT\n1001\nAPP\n1000\n\xC3(\n" + end,
         L"line 20: the text is not UTF-8"},
        {"  0\nLINE\n" + end, L"line 1: a section was expected"},
        {entities + "  0\nPOINT\n1001\nAPP\n1000\n" + std::string("a\0b", 3) + "\n" + end,
         L"line 10: the line holds a zero byte"},
        // Also blocks of the text on, and in its last bytes, past any line feed.
        {entities + "  0\nPOINT\n1001\nAPP\n1000\n" + std::string(300, 'x') + '\0' + "\n" + end,
         L"line 10: the line holds a zero byte"},
        {entities + "  0\nPOINT\n" + end + '\0', L"line 11: the line holds a zero byte"},
        // Bytes above ASCII in a message are shown as escapes.
        {entities + "\xE9\nPOINT\n" + end, L"line 5: the group code \"\\xE9\" is not a number"},
        {entities + "\xEF\xBB\xBF  0\nPOINT\n" + end,
         L"line 5: the group code \"\\xEF\\xBB\\xBF  0\" is not a number"},
        {"  0\nSECTION\n  2\nENTIT\xC9S\n  0\nPOINT\n",
         L"line 1: the section ENTIT\\xC9S never ends"},
        {"  0\nSECTION\n  2\nHEADER\n  9\n$DWGCODEPAGE\n  3\nANSI_\xE9\n  0\nENDSEC\n" + entities +
             "  0\nPOINT\n1001\nAPP\n1000\n\xE9\n" + end,
         L"line 20: the text is not ASCII, and the code page \"ANSI_\\xE9\" named on line 8 is not "
         L"known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.message));
        std::unique_ptr<AcDbDatabase> db = read(c.text, Acad::eBadDxfFile);
        EXPECT_EQ(db, nullptr);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << testing::PrintToString(message);
    }
    std::unique_ptr<AcDbDatabase> db;
    EXPECT_EQ(AcDbDatabase::dxfIn(wide(folder / "none.dxf").c_str(), db), Acad::eFileAccessErr);
    EXPECT_EQ(AcDbDatabase::dxfIn(nullptr, db), Acad::eNullPtr);
}

// A reader given progress tells it, now and then, how far it has come, with
// the same drawing read as without; a small file is told once, at its end.
// Stopped at any of its reports, or by progress throwing, the read hands out
// no database.
TEST_F(DxfInTest, ProgressIsToldAsTheReadGoesAndCanStopIt) {
    const std::string big = manyPoints();
    const auto file = folder / "big.dxf";
    TempFolder::write(file, big);
    struct Report {
        uint64_t done, total;
    };
    std::vector<Report> reports;
    auto record = [&](uint64_t done, uint64_t total) {
        reports.push_back({done, total});
        return true;
    };
    std::unique_ptr<AcDbDatabase> plain;
    ASSERT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), plain), Acad::eOk);
    std::unique_ptr<AcDbDatabase> db;
    ASSERT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), db, &message, record), Acad::eOk) << message;
    EXPECT_EQ(dxf_listing::xdataListing(*db), dxf_listing::xdataListing(*plain));

    const uint64_t total = 2 * static_cast<uint64_t>(big.size());
    const uint64_t step = AcDbDatabase::kDxfInProgressStep;
    ASSERT_GE(reports.size(), 4u);
    EXPECT_LE(reports.size(), total / step + 1);
    // At least a step apart, but for the last, at the end.
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].total, total);
        const uint64_t least =
            i == 0 ? step : reports[i - 1].done + (i + 1 < reports.size() ? step : 1);
        EXPECT_GE(reports[i].done, least);
    }
    EXPECT_EQ(reports.back().done, total);

    const size_t count = reports.size();
    for (size_t stopAt = 0; stopAt < count; ++stopAt) {
        SCOPED_TRACE(stopAt);
        size_t calls = 0;
        Acad::ErrorStatus status = AcDbDatabase::dxfIn(
            wide(file).c_str(), db, &message, [&](uint64_t, uint64_t) { return calls++ < stopAt; });
        EXPECT_EQ(status, Acad::eUserBreak);
        EXPECT_EQ(calls, stopAt + 1);
        EXPECT_EQ(db, nullptr);
        EXPECT_EQ(message, L"the read was stopped");
    }
    EXPECT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), db, &message,
                                  [](uint64_t, uint64_t) -> bool { throw std::bad_alloc(); }),
              Acad::eOutOfMemory);
    EXPECT_EQ(db, nullptr);

    reports.clear();
    TempFolder::write(file, kLooseFile);
    ASSERT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), db, &message, record), Acad::eOk);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].done, 2 * kLooseFile.size());
    EXPECT_EQ(reports[0].total, 2 * kLooseFile.size());
}

// A file of several MiB, whose read gives back the memory of the text and
// the groups it has passed as it makes the objects, reads every point's
// position and xdata as the file has them.
TEST_F(DxfInTest, ALargeFileReadsWholeWhileWhatItHasPassedIsGivenBack) {
    constexpr int kPoints = 60000;  // about 3.8 MB
    std::unique_ptr<AcDbDatabase> db = read(manyPoints(kPoints), Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    int points = 0;
    for (int i = 0; i < db->numObjects(); ++i) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, db->objectIdAt(i), AcDb::kForRead), Acad::eOk);
        if (object->isA() == AcDbPoint::desc()) {
            SCOPED_TRACE(points);
            EXPECT_EQ(static_cast<AcDbPoint*>(object)->position().x, points);
            Chain xdata(object->xData(L"APP"));
            ASSERT_TRUE(xdata && xdata->rbnext);
            EXPECT_EQ(std::wstring(xdata->rbnext->resval.rstring),
                      L"point " + std::to_wstring(points));
            ++points;
        }
        object->close();
    }
    EXPECT_EQ(points, kPoints);
}

// What is not a regular file is refused at once, before anything is read,
// and so is a file larger than 4 GiB; a file is read as far as the size it
// had when opened (a file of the system's that tells no size, as far as none).
TEST_F(DxfInTest, OnlyARegularFileIsReadAndOnlyAsFarAsItsSize) {
    struct Case {
        std::filesystem::path name;
        Acad::ErrorStatus status;
        std::wstring message;
    };
    std::vector<Case> cases = {
        {folder.path(), Acad::eFileAccessErr, L"the name is a folder's, not a file's"},
    };
#ifdef _WIN32
    cases.push_back({"NUL", Acad::eFileAccessErr,
                     L"the name is not a file's but a device's, a FIFO's or a socket's"});
#else
    const auto fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto large = folder / "large.dxf";
    TempFolder::write(large, "  0\nEOF\n");
    std::filesystem::resize_file(large, uint64_t{1} << 32 | 1);  // sparse: takes no room
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        cases.push_back({device, Acad::eFileAccessErr,
                         L"the name is not a file's but a device's, a FIFO's or a socket's"});
    }
    cases.push_back({fifo, Acad::eFileAccessErr,
                     L"the name is not a file's but a device's, a FIFO's or a socket's"});
    cases.push_back({large, Acad::eBadDxfFile, L"the file is larger than 4 GiB"});
    cases.push_back({"/proc/self/status", Acad::eBadDxfFile, L"the file is empty"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.string());
        std::unique_ptr<AcDbDatabase> db;
        message.clear();
        Acad::ErrorStatus status = Acad::eOk;
        const double seconds =
            secondsFor([&] { status = AcDbDatabase::dxfIn(wide(c.name).c_str(), db, &message); });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(db, nullptr);
        EXPECT_LT(seconds, 1.0);
    }
}

// A file the system maps no view of (a file of sysfs, which tells a size of
// a page whatever it holds) is read as far as it goes, as a copy of its bytes
// in a regular file is.
TEST_F(DxfInTest, AFileTheSystemCannotMapIsReadAsItsBytesAre) {
#ifdef _WIN32
    GTEST_SKIP() << "sysfs is Linux's";
#else
    const std::filesystem::path unmapped = "/sys/devices/system/cpu/online";
    if (!std::filesystem::exists(unmapped)) GTEST_SKIP() << "no sysfs here";
    const auto copy = folder / "copy.dxf";
    TempFolder::write(copy, TempFolder::read(unmapped));
    std::unique_ptr<AcDbDatabase> db;
    const Acad::ErrorStatus status = AcDbDatabase::dxfIn(wide(copy).c_str(), db, &message);
    const std::wstring said = message;
    ASSERT_NE(said, L"");
    EXPECT_EQ(AcDbDatabase::dxfIn(wide(unmapped).c_str(), db, &message), status);
    EXPECT_EQ(message, said);
#endif
}

// A file shortened by another program while it is read is read as it was
// when opened, whole (where the system lets it be shortened at all).
TEST_F(DxfInTest, AFileShortenedWhileItIsReadIsReadAsItWasOpened) {
    const auto file = folder / "big.dxf";
    TempFolder::write(file, manyPoints());
    std::unique_ptr<AcDbDatabase> plain;
    ASSERT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), plain), Acad::eOk);
    bool shortened = false;
    auto shorten = [&](uint64_t, uint64_t) {
        std::error_code refused;
        if (!shortened) std::filesystem::resize_file(file, 0, refused);
        shortened = true;
        return true;
    };
    std::unique_ptr<AcDbDatabase> db;
    ASSERT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), db, &message, shorten), Acad::eOk) << message;
    EXPECT_TRUE(shortened);
    EXPECT_EQ(dxf_listing::xdataListing(*db), dxf_listing::xdataListing(*plain));
}

// A UTF-8 byte-order mark before the first line is skipped.
TEST_F(DxfInTest, AByteOrderMarkAtTheStartIsSkipped) {
    std::unique_ptr<AcDbDatabase> plain = read(kLooseFile, Acad::eOk);
    ASSERT_NE(plain, nullptr) << message;
    std::unique_ptr<AcDbDatabase> marked = read("\xEF\xBB\xBF" + kLooseFile, Acad::eOk);
    ASSERT_NE(marked, nullptr) << message;
    EXPECT_EQ(everything(*marked), everything(*plain));
}

// The escape of a zero, in xdata and in a value kept, stays the escape it
// was: opened and saved, nothing after it is lost.
TEST_F(DxfInTest, AnEscapeOfZeroIsKeptAsItWas) {
    std::unique_ptr<AcDbDatabase> db = read(
        "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\nA\n  8\nbefore\\U+0000after\n"
        "1001\nAPP\n1000\nleft\\U+0000right\n  0\nENDSEC\n  0\nEOF\n",
        Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    AcDbObject* point = openA(*db, AcDb::kForRead);
    ASSERT_NE(point, nullptr);
    Chain xdata(point->xData(L"APP"));
    point->close();
    EXPECT_EQ(describe(xdata.get()), L"1001 \"APP\"\n1000 \"left\\U+0000right\"\n");
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        SCOPED_TRACE(version);
        auto [first, second] = writeReadWrite(*db, version);
        EXPECT_NE(first.find("  8\nbefore\\U+0000after\n"), std::string::npos);
        EXPECT_NE(first.find("1000\nleft\\U+0000right\n"), std::string::npos);
        EXPECT_EQ(second, first);
    }
}

// The kind of each record read from a file, by handle.
std::map<uint64_t, std::string> kindsOf(AcDbDatabase& db) {
    std::map<uint64_t, std::string> kinds;
    for (int i = 0; i < db.numObjects(); ++i) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, db.objectIdAt(i), AcDb::kForRead) != Acad::eOk) continue;
        if (const char* kind = acdbDxfRecordKind(object))
            kinds[object->objectHandle().value()] = kind;
        object->close();
    }
    return kinds;
}

// Malformed input, opened and saved, then opened and saved again, gives the
// same bytes, and the save opens with the kinds of record first read: each
// case is kept as read, where the first save put it.
TEST_F(DxfInTest, MalformedInputSavedTwiceGivesTheSameBytes) {
    const std::string structure =
        "  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n"
        "  0\nBLOCK_RECORD\n  5\n1F\n  2\n*Model_Space\n  0\nENDTAB\n";
    const std::string objects =
        "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  0\nENDSEC\n";
    const std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
    const std::string end = "  0\nENDSEC\n  0\nEOF\n";
    struct Case {
        const char* name;
        std::string file;
        std::string saved;  // what the first save holds
    } cases[] = {
        {"a record between two tables",
         "  0\nSECTION\n  2\nTABLES\n" + structure + "  0\nSTRAY\n  5\n30\n" +
             "  0\nTABLE\n  2\nLAYER\n  5\n2\n  0\nLAYER\n  5\n31\n  2\nWALLS\n  0\nENDTAB\n"
             "  0\nENDSEC\n" +
             objects + "  0\nEOF\n",
         "  0\nENDTAB\n  0\nSTRAY\n  5\n30\n  0\nTABLE\n"},
        {"a record between two tables, without a drawing's structure",
         "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\nWALLS\n  0\nENDTAB\n"
         "  0\nSTRAY\n  5\n30\n  0\nTABLE\n  2\nSTYLE\n  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n",
         "  0\nSTRAY\n  5\n30\n"},
        {"a record kind holding a carriage return", entities + "  0\nLINE\rC\n  5\n30\n" + end,
         "  0\nLINE\\U+000DC\n  5\n30\n"},
        {"a record kind holding the escape of a line feed",
         entities + "  0\nSEQ\\U+000Af0\n  5\n30\n" + end, "  0\nSEQ\\U+000Af0\n  5\n30\n"},
        {"a record kind beginning with a byte-order mark",
         entities + "  0\n\xEF\xBB\xBFLINE\n  5\n30\n" + end, "LINE\n  5\n30\n"},
        {"a section's name holding bytes above ASCII and a carriage return",
         "  0\nSECTION\n  2\nMINE\xA9\r\r\n  0\nTHING\n  0\nENDSEC\n  0\nEOF\n", "  0\nTHING\n"},
        {"two OBJECTS sections",
         "  0\nSECTION\n  2\nTABLES\n" + structure + "  0\nENDSEC\n" + objects +
             "  0\nSECTION\n  2\nOBJECTS\n  0\nXRECORD\n  5\nD\n  0\nENDSEC\n  0\nEOF\n",
         "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  0\nXRECORD\n  5\nD\n  "
         "0\nENDSEC\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbDatabase> db = read(c.file, Acad::eOk);
        ASSERT_NE(db, nullptr) << message;
        for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
            SCOPED_TRACE(version);
            auto [first, second] = writeReadWrite(*db, version);
            EXPECT_NE(first.find(c.saved), std::string::npos) << first;
            EXPECT_EQ(second, first);
            std::unique_ptr<AcDbDatabase> back = read(first, Acad::eOk);
            ASSERT_NE(back, nullptr) << message;
            std::map<uint64_t, std::string> kinds = kindsOf(*back);
            for (const auto& [handle, kind] : kindsOf(*db))
                EXPECT_EQ(kinds[handle], kind) << handle;
        }
    }
}

// Crafted input costs linear time: a save of 160,000 kinds of table record
// (4.7 s for half as many when each looked for its kind among those before
// it), and an open of one object with 40,000 applications (15 s when each
// looked for its name among those before it).
TEST_F(DxfInTest, ManyKindsOfRecordAndManyApplicationsCostLinearTime) {
    constexpr int kKinds = 160000;
    constexpr int kApplications = 40000;
    std::string kinds = "  0\nSECTION\n  2\nTABLES\n";
    for (int i = 0; i < kKinds; ++i) kinds += "  0\nK" + std::to_string(i) + "\n";
    std::string applications = "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\nA\n";
    for (int i = 0; i < kApplications; ++i) {
        applications += "1001\nAPP" + std::to_string(i) + "\n1070\n1\n";
    }
    kinds += "  0\nENDSEC\n  0\nEOF\n";
    applications += "  0\nENDSEC\n  0\nEOF\n";
    std::unique_ptr<AcDbDatabase> manyKinds = read(kinds, Acad::eOk);
    ASSERT_NE(manyKinds, nullptr) << message;
    const auto saved = folder / "saved.dxf";
    EXPECT_LT(secondsFor([&] { EXPECT_EQ(manyKinds->dxfOut(wide(saved).c_str()), Acad::eOk); }),
              3.0);
    std::unique_ptr<AcDbDatabase> manyApplications;
    EXPECT_LT(secondsFor([&] { manyApplications = read(applications, Acad::eOk); }), 3.0);
    ASSERT_NE(manyApplications, nullptr) << message;
    AcDbObject* point = openA(*manyApplications, AcDb::kForRead);
    ASSERT_NE(point, nullptr);
    Chain all(point->xData());
    point->close();
    int groups = 0;
    for (const resbuf* node = all.get(); node != nullptr; node = node->rbnext) {
        groups += node->restype == 1001 ? 1 : 0;
    }
    EXPECT_EQ(groups, kApplications);
}

// An application named again on one object replaces its first group there
// (its name compared ignoring case), and named with no values removes it,
// as a caller's chain does: among a few applications and among many.
TEST_F(DxfInTest, AnApplicationNamedAgainOnOneObjectReplacesOrRemovesItsGroup) {
    for (int count : {3, 40}) {
        SCOPED_TRACE(count);
        std::string file = "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\nA\n";
        for (int i = 0; i < count; ++i) {
            file += "1001\nAPP" + std::to_string(i) + "\n1070\n" + std::to_string(i) + "\n";
        }
        file += "1001\napp1\n1070\n100\n1001\nAPP2\n1001\nApp2\n1070\n7\n1001\nAPP0\n";
        file += "  0\nENDSEC\n  0\nEOF\n";
        std::wstring wanted = L"-3\n1001 \"app1\"\n1070 100\n";
        for (int i = 3; i < count; ++i) {
            wanted +=
                L"1001 \"APP" + std::to_wstring(i) + L"\"\n1070 " + std::to_wstring(i) + L"\n";
        }
        wanted += L"1001 \"App2\"\n1070 7\n";
        std::unique_ptr<AcDbDatabase> db = read(file, Acad::eOk);
        ASSERT_NE(db, nullptr) << message;
        AcDbObject* point = openA(*db, AcDb::kForRead);
        ASSERT_NE(point, nullptr);
        Chain all(point->xData());
        point->close();
        EXPECT_EQ(describe(all.get()), wanted);
    }
}

// Every allocation of a save and of an open fails in turn: the status says
// so, the old file stays as it was, no database is handed out, nothing leaks.
TEST_F(DxfInTest, RunningOutOfMemoryGivesTheStatusAndLeavesNothingBehind) {
    AcDbDatabase db;
    dxf_listing::fillWithEveryKind(db);
    dxf_fault_loop::saveAndOpen(db, folder);
    // A file without the structure, whose save makes it up around the file's
    // records.
    std::unique_ptr<AcDbDatabase> structureless =
        read(kBlocksTables + kDoorRecord + kBlocksRest, Acad::eOk);
    ASSERT_NE(structureless, nullptr) << message;
    TempFolder empty;
    dxf_fault_loop::saveAndOpen(*structureless, empty);
}

// Every allocation of saving a drawing opened from a structureless file, whose
// records the save places in the structure it makes up, fails in turn: the
// status says so, the old file stays as it was, nothing leaks.
TEST_F(DxfInTest, RunningOutOfMemorySavingAStructurelessFileLeavesNothingBehind) {
    std::string tables;
    std::string blocks;
    for (const StructurelessFile& c : kStructurelessFiles) {
        tables += c.tables;
        blocks += c.blocks;
    }
    std::unique_ptr<AcDbDatabase> db = read(structurelessFile(tables, blocks), Acad::eOk);
    ASSERT_NE(db, nullptr) << message;
    const auto file = folder / "drawing.dxf";
    ASSERT_EQ(db->dxfOut(file.wstring().c_str()), Acad::eOk);
    const std::string saved = TempFolder::read(file);
    ASSERT_NE(saved.find("  2\nB1\n"), std::string::npos);
    dxf_fault_loop::save(*db, folder, saved);
}

// Drawings that ezdxf writes, with xdata of two applications on entities and
// objects of many kinds, open with every node as ezdxf reads it.
TEST_F(DxfInTest, OpensWhatTheIndependentWriterWrites) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent writer is a Python program, which the Windows build lacks";
#endif
    for (const char* release : {"R2000", "R2018"}) {
        SCOPED_TRACE(release);
        const auto file = folder / "made.dxf";
        ASSERT_EQ(dxf_listing::makeByEzdxf(file, release), 0);
        std::unique_ptr<AcDbDatabase> db;
        ASSERT_EQ(AcDbDatabase::dxfIn(wide(file).c_str(), db, &message), Acad::eOk) << message;
        std::string expected = dxf_listing::withoutKinds(dxf_listing::readByEzdxf(file, folder));
        EXPECT_NE(expected.find("app SECOND"), std::string::npos);
        EXPECT_NE(expected.find("geometry "), std::string::npos);
        EXPECT_EQ(dxf_listing::withoutKinds(dxf_listing::xdataListing(*db, false)), expected);
    }
}

// A drawing that ezdxf writes, opened and saved again, holds for ezdxf the
// same objects under the same handles with the same attributes (geometry,
// tables, block definitions, dictionaries) and xdata, and its audit finds no
// error; saving it once more gives the same bytes.
TEST_F(DxfInTest, AnotherProgramsDrawingSavedAgainLosesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent writer is a Python program, which the Windows build lacks";
#endif
    struct Case {
        const char* release;
        AcDb::DwgVersion version;
    } cases[] = {{"R2000", AcDb::kDHL_1015}, {"R2018", AcDb::kDHL_1032}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        const auto made = folder / "made.dxf";
        ASSERT_EQ(dxf_listing::makeByEzdxf(made, c.release), 0);
        std::unique_ptr<AcDbDatabase> db;
        ASSERT_EQ(AcDbDatabase::dxfIn(wide(made).c_str(), db, &message), Acad::eOk) << message;
        auto [first, second] = writeReadWrite(*db, c.version);
        EXPECT_EQ(second, first);
        const auto saved = folder / "first.dxf";

        const std::string expected = dxf_listing::readByEzdxf(made, folder, true);
        EXPECT_EQ(expected.rfind("audit 0\n", 0), 0u);
        for (const char* kind : {" CIRCLE ", " LWPOLYLINE ", " VERTEX ", " MTEXT ", " INSERT ",
                                 " ATTRIB ", " ATTDEF ", " BLOCK ", " LAYER ", " LAYOUT "}) {
            EXPECT_NE(expected.find(kind), std::string::npos) << kind;
        }
        EXPECT_EQ(dxf_listing::readByEzdxf(saved, folder, true), expected);
    }
}

// A release 12 drawing that ezdxf writes (no subclass markers, no objects
// section; xdata on entities, a block, table records and an application),
// saved in both releases: ezdxf finds the same geometry and the same xdata
// under the same handles, and its audit finds no error.
TEST_F(DxfInTest, AnotherProgramsRelease12DrawingSavedAgainKeepsItsXdata) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent writer is a Python program, which the Windows build lacks";
#endif
    const auto made = folder / "made.dxf";
    std::unique_ptr<AcDbDatabase> db;
    ASSERT_NO_FATAL_FAILURE(openMadeByEzdxf(made, "R12", db));
    const std::string expected = dxf_listing::readByEzdxf(made, folder);
    EXPECT_EQ(expected.rfind("audit 0\n", 0), 0u);
    for (const char* kind : {" LAYER\n", " DIMSTYLE\n", " APPID\n", " BLOCK\n", " ATTRIB\n"}) {
        EXPECT_NE(expected.find(kind), std::string::npos) << kind;
    }
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        SCOPED_TRACE(version);
        const auto [first, second] = writeReadWrite(*db, version);
        EXPECT_EQ(second, first);
        EXPECT_EQ(dxf_listing::readByEzdxf(folder / "first.dxf", folder), expected);
    }
}

// Entities and an object made in memory and added to a drawing that ezdxf
// wrote are saved into the drawing's own structure: the entities owned by its
// model space, the object by its root dictionary, which names it; ezdxf finds
// them with their geometry and xdata, and its audit finds no error.
TEST_F(DxfInTest, WhatIsAddedToAnotherProgramsDrawingIsSavedIntoIt) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent writer is a Python program, which the Windows build lacks";
#endif
    const auto made = folder / "made.dxf";
    std::unique_ptr<AcDbDatabase> db;
    ASSERT_NO_FATAL_FAILURE(openMadeByEzdxf(made, "R2018", db));
    const int before = db->numObjects();
    dxf_listing::registerApp(*db, L"APP");
    dxf_listing::addModelledEntities(*db);
    auto* object = new AcDbObject;
    AcDbObjectId id;
    ASSERT_EQ(db->addAcDbObject(id, object), Acad::eOk);
    Chain xdata(link({text(1001, L"APP"), integer(5)}));
    ASSERT_EQ(object->setXData(xdata.get()), Acad::eOk);
    object->close();

    const auto saved = folder / "saved.dxf";
    ASSERT_EQ(db->dxfOut(wide(saved).c_str(), AcDb::kDHL_1032), Acad::eOk);
    EXPECT_EQ(dxf_listing::withoutKinds(dxf_listing::readByEzdxf(saved, folder)),
              dxf_listing::withoutKinds(dxf_listing::xdataListing(*db, false)));
    const std::string all = dxf_listing::readByEzdxf(saved, folder, true);
    EXPECT_EQ(all.rfind("audit 0\n", 0), 0u);
    // The handle of the first object listed whose line holds every part.
    auto handleWith = [&](std::initializer_list<std::string> parts) -> std::string {
        std::istringstream lines(all);
        std::string line;
        while (std::getline(lines, line)) {
            bool holds = line.rfind("entity ", 0) == 0;
            for (const std::string& part : parts) holds = holds && line.find(part) != line.npos;
            if (holds) return line.substr(7, line.find(' ', 7) - 7);
        }
        return "none";
    };
    const std::string modelSpace = handleWith({" BLOCK_RECORD ", " name=*Model_Space"});
    const std::string root = handleWith({" DICTIONARY ", " owner=0"});
    // ezdxf puts what ENTITIES holds in model space whatever its owner, so
    // the owners are read from the file.
    const std::string file = TempFolder::read(saved);
    for (int i = before + 1; i < db->numObjects(); ++i) {
        wchar_t digits[AcDbHandle::kTextLength];
        db->objectIdAt(i).handle().getIntoAsciiBuffer(digits, AcDbHandle::kTextLength);
        const std::string handle = dxf_listing::utf8Of(digits);
        const std::string owner = i + 1 < db->numObjects() ? modelSpace : root;
        EXPECT_NE(file.find("\n  5\n" + handle + "\n330\n" + owner + "\n"), std::string::npos)
            << handle;
        EXPECT_EQ(handleWith({"entity " + handle + " "}), handle);
    }
    wchar_t digits[AcDbHandle::kTextLength];
    id.handle().getIntoAsciiBuffer(digits, AcDbHandle::kTextLength);
    const std::string added = dxf_listing::utf8Of(digits);
    EXPECT_EQ(handleWith({"entity " + root + " ", " " + added + ":" + added}), root);
}

}  // namespace
