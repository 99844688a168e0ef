#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "TempFolder.h"
#include "TestChains.h"
#include "Utf8.h"

namespace {

using namespace test_chains;

std::string utf8Of(const wchar_t* text) {
    std::string out;
    EXPECT_TRUE(utf8::encode(text, out));
    return out;
}

std::string realBits(double value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    std::string out;
    char hex[3];
    for (unsigned char byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        out += hex;
    }
    return out;
}

// One xdata node as the checker script prints it.
std::string rendered(const resbuf& node) {
    int code = node.restype;
    std::string value;
    if (code >= 1010 && code <= 1013) {
        value = realBits(node.resval.rpoint[0]) + " " + realBits(node.resval.rpoint[1]) + " " +
                realBits(node.resval.rpoint[2]);
    } else if (code >= 1040 && code <= 1042) {
        value = realBits(node.resval.rreal);
    } else if (code == 1070) {
        value = std::to_string(node.resval.rint);
    } else if (code == 1071) {
        value = std::to_string(node.resval.rlong);
    } else if (code == 1004) {
        char hex[3];
        for (int i = 0; i < node.resval.rbinary.clen; ++i) {
            std::snprintf(hex, sizeof hex, "%02X",
                          static_cast<unsigned char>(node.resval.rbinary.buf[i]));
            value += hex;
        }
    } else {
        value = utf8Of(node.resval.rstring);
    }
    return std::to_string(code) + " " + value;
}

const char* kindOf(const AcDbObject& object) {
    if (object.isKindOf(AcDbEntity::desc())) return "POINT";
    if (object.isKindOf(AcDbRegAppTableRecord::desc())) return "APPID";
    return "XRECORD";
}

// Every object's xdata as the checker script prints it, in handle order (the
// order added, here).
std::string xdataListing(AcDbDatabase& db) {
    std::string out = "audit 0\n";
    for (int i = 0; i < db.numObjects(); ++i) {
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, db.objectIdAt(i), AcDb::kForRead), Acad::eOk);
        Chain all(object->xData());
        if (all && !object->isKindOf(AcDbRegAppTable::desc())) {
            wchar_t handle[AcDbHandle::kTextLength];
            object->objectHandle().getIntoAsciiBuffer(handle, AcDbHandle::kTextLength);
            out += "object " + utf8Of(handle) + " " + kindOf(*object) + "\n";
            for (const resbuf* node = all->rbnext; node != nullptr; node = node->rbnext) {
                out +=
                    node->restype == 1001 ? "app " + utf8Of(node->resval.rstring) : rendered(*node);
                out += "\n";
            }
        }
        object->close();
    }
    return out;
}

// A database with three applications and xdata of every kind on an entity, a
// plain object and an application's record.
class DxfOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerApp(L"APP");
        registerApp(L"Caf\u00e9");
        AcDbObjectId recordId = registerApp(L"OTHER");

        auto* entity = new AcDbEntity;
        AcDbObjectId id;
        ASSERT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
        ASSERT_EQ(entity->setXData(everyKind().get()), Acad::eOk);
        entity->close();

        auto* object = new AcDbObject;
        ASSERT_EQ(db.addAcDbObject(id, object), Acad::eOk);
        Chain two(link({text(1001, L"OTHER"), integer(7), text(1001, L"APP"),
                        text(1000, L"\u4e2d\u6587 \U0001F600 \\ back")}));
        ASSERT_EQ(object->setXData(two.get()), Acad::eOk);
        object->close();

        AcDbRegAppTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, recordId, AcDb::kForWrite), Acad::eOk);
        Chain own(link({text(1001, L"APP"), real(1040, 2.5)}));
        ASSERT_EQ(record->setXData(own.get()), Acad::eOk);
        record->close();
    }

    AcDbObjectId registerApp(const wchar_t* name) {
        AcDbRegAppTable* table = nullptr;
        AcDbObjectId id;
        EXPECT_EQ(db.getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbRegAppTableRecord;
        EXPECT_EQ(record->setName(name), Acad::eOk);
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
        return id;
    }

    static Chain everyKind() {
        return Chain(link({
            text(1001, L"Caf\u00e9"),
            text(1000, L"caf\u00e9 \u20ac"),
            text(1002, L"{"),
            text(1003, L"0"),
            chunk({0x00, 0xFF, 0x10, 0x7F}),
            text(1005, L"1A"),
            point(1010, 1.5, -2.25, 1.0 / 3.0),
            point(1011, 1e300, -0.0, 5e-324),
            point(1012, 0.1, 0.2, 0.3),
            point(1013, 0, 0, 0),
            real(1040, 0.1 + 0.2),
            real(1041, 123456789.123456789),
            real(1042, -1e-300),
            integer(-32768),
            longInteger(2147483647),
            longInteger(-2147483647 - 1),
            text(1002, L"}"),
            text(1001, L"APP"),
            text(1000, L""),
        }));
    }

    TempFolder folder;
    AcDbDatabase db;
};

// Prints the xdata of a file as the independent reader sees it; empty when it
// could not run.
std::string readByEzdxf(const std::filesystem::path& file, const TempFolder& folder) {
    const auto listing = folder / "listing.txt";
    std::string command = std::string("/usr/bin/python3 ") + CADUTIL_DXF_CHECKER + " \"" +
                          file.string() + "\" > \"" + listing.string() + "\"";
    if (std::system(command.c_str()) != 0) return "";
    return TempFolder::read(listing);
}

TEST_F(DxfOutTest, TheIndependentReaderFindsNoErrorAndTheSameXdata) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent reader is a Python program, which the Windows build lacks";
#endif
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        SCOPED_TRACE(version);
        const auto file = folder / "drawing.dxf";
        ASSERT_EQ(db.dxfOut(file.wstring().c_str(), version), Acad::eOk);
        EXPECT_EQ(readByEzdxf(file, folder), xdataListing(db));
    }
}

// Text in the file: the release's encoding, escapes for what the code page
// lacks (a character beyond the Basic Multilingual Plane as its two UTF-16
// units), reals in their shortest exact form.
TEST_F(DxfOutTest, WritesTextAndRealsAsTheReleaseRequires) {
    struct Case {
        AcDb::DwgVersion version;
        std::string expected;
    } cases[] = {
        {AcDb::kDHL_1015, "  1\nAC1015\n"},
        {AcDb::kDHL_1015, "$DWGCODEPAGE\n  3\nANSI_1252\n"},
        {AcDb::kDHL_1015, "1000\ncaf\xE9 \x80\n"},
        {AcDb::kDHL_1015, "1001\nCaf\xE9\n"},
        {AcDb::kDHL_1015, "1000\n\\U+4E2D\\U+6587 \\U+D83D\\U+DE00 \\ back\n"},
        {AcDb::kDHL_1032, "  1\nAC1032\n"},
        {AcDb::kDHL_1032, "1000\ncaf\xC3\xA9 \xE2\x82\xAC\n"},
        {AcDb::kDHL_1032, "1000\n\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \\ back\n"},
        {AcDb::kDHL_1032, "1040\n0.30000000000000004\n"},
        {AcDb::kDHL_1032, "1011\n1e+300\n1021\n-0\n1031\n5e-324\n"},
        {AcDb::kDHL_1032, "1004\n00FF107F\n"},
        {AcDb::kDHL_1032, "1070\n-32768\n1071\n2147483647\n1071\n-2147483648\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto file = folder / "drawing.dxf";
        ASSERT_EQ(db.dxfOut(file.wstring().c_str(), c.version), Acad::eOk);
        EXPECT_NE(TempFolder::read(file).find(c.expected), std::string::npos);
    }
}

// The handle seed of the file lies beyond every handle the file uses, those
// of the records made up for it included.
TEST_F(DxfOutTest, TheHandleSeedFollowsEveryHandleInTheFile) {
    const auto file = folder / "drawing.dxf";
    ASSERT_EQ(db.dxfOut(file.wstring().c_str()), Acad::eOk);
    const std::string text = TempFolder::read(file);
    const std::string seedName = "$HANDSEED";
    const size_t at = text.find(seedName);
    ASSERT_NE(at, std::string::npos);
    const size_t seedLine = at + seedName.size();
    uint64_t seed = std::stoull(text.substr(seedLine + 5), nullptr, 16);
    uint64_t highest = 0;
    for (size_t line = text.find("\n  5\n"); line != std::string::npos;
         line = text.find("\n  5\n", line + 1)) {
        if (line == seedLine) continue;
        uint64_t handle = std::stoull(text.substr(line + 5), nullptr, 16);
        if (handle > highest) highest = handle;
    }
    EXPECT_GT(seed, highest);
    EXPECT_GT(highest, static_cast<uint64_t>(db.numObjects()));
}

TEST_F(DxfOutTest, ReplacesAFileWholeAndLeavesItAloneOnFailure) {
    const auto file = folder / "drawing.dxf";
    TempFolder::write(file, "old");
    ASSERT_EQ(db.dxfOut(file.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(TempFolder::read(file).rfind("  0\nSECTION\n", 0), 0u);
    EXPECT_EQ(folder.names(), std::set<std::string>{"drawing.dxf"});

    const auto missing = folder / "no-such-folder" / "drawing.dxf";
    EXPECT_EQ(db.dxfOut(missing.wstring().c_str()), Acad::eFileAccessErr);
    EXPECT_EQ(db.dxfOut(nullptr), Acad::eNullPtr);
    EXPECT_EQ(db.dxfOut(file.wstring().c_str(), static_cast<AcDb::DwgVersion>(12)),
              Acad::eNotApplicable);
    EXPECT_EQ(folder.names(), std::set<std::string>{"drawing.dxf"});
}

}  // namespace
