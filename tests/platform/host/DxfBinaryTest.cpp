#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbPoint.h"
#include "DxfFaultLoop.h"
#include "DxfListing.h"
#include "TempFolder.h"
#include "TestChains.h"

namespace {

using namespace test_chains;
using Form = AcDbDatabase::DxfForm;

// The bytes a binary drawing file begins with, as the independent writer
// writes them.
constexpr char kSentinel[] = {'\x41', '\x75', '\x74', '\x6F', '\x43', '\x41', '\x44', '\x20',
                              '\x42', '\x69', '\x6E', '\x61', '\x72', '\x79', '\x20', '\x44',
                              '\x58', '\x46', '\r',   '\n',   '\x1A', '\0'};
const std::string kSentinelBytes(kSentinel, sizeof kSentinel);

// A binary drawing file made group by group: codes of two bytes, or of one
// (with 255 before a code of two) as before release 13.
class BinaryFile {
  public:
    explicit BinaryFile(bool narrowCodes = false) : narrow_(narrowCodes), bytes_(kSentinelBytes) {}

    BinaryFile& text(int code, const std::string& value) {
        groupCode(code);
        bytes_ += value;
        bytes_ += '\0';
        return *this;
    }
    BinaryFile& integer(int code, int64_t value, size_t size) {
        groupCode(code);
        little(static_cast<uint64_t>(value), size);
        return *this;
    }
    BinaryFile& real(int code, double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        groupCode(code);
        little(bits, sizeof bits);
        return *this;
    }
    BinaryFile& chunk(int code, const std::string& data) {
        groupCode(code);
        bytes_ += static_cast<char>(data.size());
        bytes_ += data;
        return *this;
    }
    BinaryFile& section(const char* name) { return text(0, "SECTION").text(2, name); }
    BinaryFile& end() { return text(0, "ENDSEC").text(0, "EOF"); }
    // Where the next group begins.
    size_t offset() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

  private:
    void groupCode(int code) {
        if (narrow_ && code < 255) {
            bytes_ += static_cast<char>(code);
            return;
        }
        if (narrow_) bytes_ += '\xFF';
        little(static_cast<uint64_t>(code), 2);
    }
    void little(uint64_t value, size_t size) {
        for (size_t i = 0; i < size; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    bool narrow_;
    std::string bytes_;
};

class DxfBinaryTest : public ::testing::Test {
  protected:
    // The bytes of db saved as version in form; empty when the save failed.
    std::string save(const AcDbDatabase& db, AcDb::DwgVersion version, Form form) {
        const auto file = folder / "saved.dxf";
        const Acad::ErrorStatus status = db.dxfOut(file.wstring().c_str(), version, form);
        EXPECT_EQ(status, Acad::eOk);
        return status == Acad::eOk ? TempFolder::read(file) : std::string();
    }

    std::unique_ptr<AcDbDatabase> open(const std::string& bytes) {
        const auto file = folder / "in.dxf";
        TempFolder::write(file, bytes);
        std::unique_ptr<AcDbDatabase> db;
        status = AcDbDatabase::dxfIn(file.wstring().c_str(), db, &message);
        return db;
    }

    TempFolder folder;
    Acad::ErrorStatus status = Acad::eOk;
    std::wstring message;
};

// Every node of a chain, each value exact.
std::string exactly(const resbuf* chain) {
    std::string out;
    for (const resbuf* node = chain; node != nullptr; node = node->rbnext) {
        out += dxf_listing::rendered(*node) + "\n";
    }
    return out;
}

// A drawing of many entities with xdata, larger than the pieces a save
// writes at a time.
void fillWithManyPoints(AcDbDatabase& db) {
    dxf_listing::registerApp(db, L"APP");
    for (int i = 0; i < 12000; ++i) {
        const std::wstring tag = L"point " + std::to_wstring(i);
        Chain xdata(link({text(1001, L"APP"), text(1000, tag.c_str()), real(1040, i / 7.0)}));
        dxf_listing::addEntity(db, new AcDbPoint(AcGePoint3d(i, -i / 3.0, 0)), xdata.get());
    }
}

// A file's groups of every kind of value, kept in a record and in xdata, read
// from either layout of codes: each value as the text form has it, and a
// line break in a string as itself.
TEST_F(DxfBinaryTest, ReadsEveryKindOfValueInEitherLayoutOfCodes) {
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "codes of one byte" : "codes of two bytes");
        BinaryFile file(narrow);
        file.section("ENTITIES")
            .text(0, "MESH")
            .text(5, "A")
            .text(8, "0")
            .real(10, -1.5)
            .integer(71, -2, 2)
            .integer(90, 100000, 4)
            .integer(160, -5000000000, 8)
            .integer(290, 1, 1)
            .chunk(310, std::string("\x00\xAB\xFF", 3))
            .text(1, "two\r\nlines")
            .text(1001, "APP")
            .text(1000, "a\rb\nc")
            .real(1010, 1.0 / 3.0)
            .real(1020, 2)
            .real(1030, -0.0)
            .real(1040, 0.1)
            .integer(1070, -32768, 2)
            .integer(1071, -2147483647 - 1, 4)
            .chunk(1004, std::string("\x01\x00", 2))
            .end();
        std::unique_ptr<AcDbDatabase> db = open(file.bytes());
        ASSERT_EQ(status, Acad::eOk) << message;
        AcDbObjectId id;
        ASSERT_EQ(db->getAcDbObjectId(id, AcDbHandle(0xA)), Acad::eOk);
        AcDbObject* mesh = nullptr;
        ASSERT_EQ(acdbOpenObject(mesh, id, AcDb::kForRead), Acad::eOk);
        Chain xdata(mesh->xData(L"APP"));
        mesh->close();
        Chain expected(link({text(1001, L"APP"), text(1000, L"a\rb\nc"),
                             point(1010, 1.0 / 3.0, 2, -0.0), real(1040, 0.1), integer(-32768),
                             longInteger(-2147483647 - 1), chunk({0x01, 0x00})}));
        EXPECT_EQ(exactly(xdata.get()), exactly(expected.get()));
        const std::string text = save(*db, AcDb::kDHL_1032, Form::kText);
        EXPECT_NE(text.find(" 10\n-1.5\n 71\n-2\n 90\n100000\n160\n-5000000000\n290\n1\n"
                            "310\n00ABFF\n  1\ntwo\\U+000D\\U+000Alines\n"),
                  std::string::npos);
    }
}
// Opened again, a binary save gives the bytes of the text save, and saved
// in the binary form once more, its own bytes: for a drawing made in memory
// with xdata of every kind, one larger than a piece of a save, and one read
// from a file whose records keep their groups of every kind as text.
TEST_F(DxfBinaryTest, ABinarySaveHoldsTheGroupsOfTheTextSave) {
    AcDbDatabase made;
    dxf_listing::fillWithEveryKind(made);
    AcDbDatabase many;
    fillWithManyPoints(many);
    BinaryFile kept;
    kept.section("ENTITIES")
        .text(0, "MESH")
        .text(5, "A")
        .real(10, 1e-300)
        .integer(71, 32767, 2)
        .integer(90, -7, 4)
        .integer(160, 1LL << 40, 8)
        .integer(290, 0, 1)
        .chunk(310, std::string(127, '\xA5'))
        .text(1, "a\rb")

        .end();
    std::unique_ptr<AcDbDatabase> read = open(kept.bytes());
    ASSERT_EQ(status, Acad::eOk) << message;
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        for (const AcDbDatabase* db : {&made, &many, read.get()}) {
            SCOPED_TRACE(testing::Message() << version << " " << db->numObjects() << " objects");
            const std::string binary = save(*db, version, Form::kBinary);
            EXPECT_EQ(binary.compare(0, kSentinelBytes.size(), kSentinelBytes), 0);
            std::unique_ptr<AcDbDatabase> back = open(binary);
            ASSERT_EQ(status, Acad::eOk) << message;
            EXPECT_EQ(save(*back, version, Form::kText), save(*db, version, Form::kText));
            EXPECT_EQ(save(*back, version, Form::kBinary), binary);
        }
    }
}

// What breaks the reader's rules in a binary file, or ends it inside a group,
// gives the status and names the byte offset where the text form names the
// line; there is no database.
TEST_F(DxfBinaryTest, BadInputGivesAStatusAndAByteOffset) {
    struct Case {
        std::string bytes;
        std::wstring message;
    };
    std::vector<Case> cases;
    auto add = [&](const BinaryFile& file, size_t offset, const std::wstring& why) {
        cases.push_back({file.bytes(), L"byte offset " + std::to_wstring(offset) + L": " + why});
    };
    auto entities = [](bool narrow = false) {
        BinaryFile file(narrow);
        file.section("ENTITIES").text(0, "POINT");
        return file;
    };
    {
        BinaryFile file = entities();
        const size_t at = file.offset();
        add(file.text(5, "ZZ").end(), at + 2, L"the handle is not a hexadecimal number");
    }
    {
        BinaryFile file = entities().text(1001, "APP");
        const size_t at = file.offset();
        add(file.real(1020, 1).end(), at, L"the group code 1020 does not belong in xdata");
    }
    {
        BinaryFile file = entities().text(1001, "APP");
        const size_t at = file.offset();
        add(file.text(1000, std::string(65536, 'x')).end(), at + 2,
            L"the line is longer than 65535 bytes");
    }
    add(entities().text(5, "A"), kSentinelBytes.size(), L"the section ENTITIES never ends");
    {
        BinaryFile file;
        file.section("HEADER").text(9, "$DWGCODEPAGE");
        const size_t named = file.offset() + 2;
        file.text(3, "ANSI_9999").text(0, "ENDSEC").section("ENTITIES").text(0, "POINT");
        file.text(1001, "APP");
        const size_t at = file.offset();
        add(file.text(1000, "\xE9").end(), at + 2,
            L"the text is not ASCII, and the code page \"ANSI_9999\" named at byte offset " +
                std::to_wstring(named) + L" is not known");
    }
    // Cut short in a code, and in a value of each kind: the file's last bytes
    // left out.
    auto cut = [&](BinaryFile& file, size_t bytes, size_t at, const std::wstring& what) {
        cases.push_back(
            {file.bytes().substr(0, file.bytes().size() - bytes),
             L"byte offset " + std::to_wstring(at) + L": the file ends inside " + what});
    };
    auto value = [](int code) { return L"the value of the group code " + std::to_wstring(code); };
    for (bool narrow : {false, true}) {
        BinaryFile file = entities(narrow);
        const size_t at = file.offset();
        cut(file.integer(1070, 1, 2), 3, at, L"a group code");
    }
    {
        BinaryFile file = entities(true);
        const size_t at = file.offset();
        cut(file.integer(1070, 1, 2), 1, at + 3, value(1070));
    }
    for (int code : {1, 10, 70, 90, 160, 290, 310}) {
        BinaryFile file = entities();
        const size_t at = file.offset() + 2;
        if (code == 1) file.text(code, "abc");
        if (code == 10) file.real(code, 1);
        if (code == 70) file.integer(code, 1, 2);
        if (code == 90) file.integer(code, 1, 4);
        if (code == 160) file.integer(code, 1, 8);
        if (code == 290) file.integer(code, 1, 1);
        if (code == 310) file.chunk(code, "ab");
        cut(file, 1, at, value(code));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.message));
        std::unique_ptr<AcDbDatabase> db = open(c.bytes);
        EXPECT_EQ(status, Acad::eBadDxfFile);
        EXPECT_EQ(db, nullptr);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << testing::PrintToString(message);
    }
}

// Cut short at any byte, a small binary file with values of every kind gives
// the status and a message, or, cut right after a section, opens; never
// anything else.
TEST_F(DxfBinaryTest, ABinaryFileCutShortAtAnyByteGivesAStatusAndAMessage) {
    BinaryFile file;
    file.section("TABLES")
        .text(0, "TABLE")
        .text(2, "APPID")
        .text(5, "9")
        .integer(70, 1, 2)
        .text(0, "APPID")
        .text(5, "10")
        .text(2, "APP")
        .integer(70, 0, 2)
        .text(0, "ENDTAB")
        .text(0, "ENDSEC")
        .section("ENTITIES")
        .text(0, "MESH")
        .text(5, "A")
        .real(10, 1.5)
        .integer(90, 3, 4)
        .integer(160, 4, 8)
        .integer(290, 1, 1)
        .chunk(310, "ab")
        .text(1001, "APP")
        .text(1000, "tag")
        .real(1010, 1)
        .real(1020, 2)
        .real(1030, 3)
        .real(1040, 4)
        .integer(1070, 5, 2)
        .integer(1071, 6, 4)
        .chunk(1004, "cd")
        .end();
    const std::string& whole = file.bytes();
    const std::string endOfSection("ENDSEC", 7);
    size_t opened = 0;
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const std::string cut = whole.substr(0, size);
        std::unique_ptr<AcDbDatabase> db = open(cut);
        const bool afterSection =
            size >= endOfSection.size() &&
            cut.compare(size - endOfSection.size(), endOfSection.size(), endOfSection) == 0;
        if (afterSection && status == Acad::eOk) {
            EXPECT_NE(db, nullptr);
            ++opened;
            continue;
        }
        EXPECT_EQ(status, Acad::eBadDxfFile);
        EXPECT_EQ(db, nullptr);
        EXPECT_FALSE(message.empty());
    }
    EXPECT_EQ(opened, 2u);  // after each ENDSEC
}

// A value that the binary form cannot hold fails the binary save, which then
// leaves the file as it was; the text form holds it.
TEST_F(DxfBinaryTest, AValueTheBinaryFormCannotHoldFailsTheBinarySave) {
    const std::string record = "  0\nSECTION\n  2\nENTITIES\n  0\nMESH\n  5\nA\n";
    const std::string end = "  0\nENDSEC\n  0\nEOF\n";
    // Numbers that do not read or are out of their code's range, and chunks
    // of an odd number of digits, of other characters, of 256 bytes.
    const std::string groups[] = {" 70\nabc\n",
                                  " 70\n40000\n",
                                  " 90\n2147483648\n",
                                  " 40\n1.5x\n",
                                  "160\n9223372036854775808\n",
                                  "290\n256\n",
                                  "310\nABC\n",
                                  "310\nXY\n",
                                  "310\n" + std::string(512, 'A') + "\n"};
    const auto saved = folder / "saved.dxf";
    for (const std::string& group : groups) {
        SCOPED_TRACE(group.substr(0, 20));
        std::unique_ptr<AcDbDatabase> db = open(record + group + end);
        ASSERT_EQ(status, Acad::eOk) << message;
        TempFolder::write(saved, "old");
        EXPECT_EQ(db->dxfOut(saved.wstring().c_str(), AcDb::kDHL_1032, Form::kBinary),
                  Acad::eInvalidInput);
        EXPECT_EQ(TempFolder::read(saved), "old");
        EXPECT_EQ(db->dxfOut(saved.wstring().c_str(), AcDb::kDHL_1032, Form::kText), Acad::eOk);
    }
    AcDbDatabase db;
    dxf_listing::registerApp(db, L"APP");
    Chain big(link({text(1001, L"APP"), chunk(std::vector<unsigned char>(256, 0x5A))}));
    dxf_listing::addEntity(db, new AcDbPoint(AcGePoint3d()), big.get());
    EXPECT_EQ(db.dxfOut(saved.wstring().c_str(), AcDb::kDHL_1015, Form::kBinary),
              Acad::eInvalidInput);
    EXPECT_EQ(db.dxfOut(saved.wstring().c_str(), AcDb::kDHL_1015, Form::kText), Acad::eOk);
}

// Binary drawings that ezdxf writes, of release 12, 2000 and 2018, with xdata
// of two applications on entities and objects of many kinds, open with every
// node as ezdxf reads it.
TEST_F(DxfBinaryTest, OpensWhatTheIndependentWriterWritesInBinary) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent writer is a Python program, which the Windows build lacks";
#endif
    for (const char* release : {"R12", "R2000", "R2018"}) {
        SCOPED_TRACE(release);
        const auto made = folder / "made.dxf";
        ASSERT_EQ(dxf_listing::makeByEzdxf(made, release, true), 0);
        const std::string bytes = TempFolder::read(made);
        ASSERT_EQ(bytes.compare(0, kSentinelBytes.size(), kSentinelBytes), 0);
        std::unique_ptr<AcDbDatabase> db = open(bytes);
        ASSERT_EQ(status, Acad::eOk) << message;
        std::string expected = dxf_listing::withoutKinds(dxf_listing::readByEzdxf(made, folder));
        EXPECT_NE(expected.find("app SECOND"), std::string::npos);
        EXPECT_NE(expected.find("\n1004 0001FEFF\n"), std::string::npos);
        EXPECT_EQ(dxf_listing::withoutKinds(dxf_listing::xdataListing(*db, false)), expected);
    }
}

// A binary save opens in ezdxf with no audit error: a drawing made in memory
// with the same geometry and xdata, and a binary drawing that ezdxf wrote,
// opened and saved, with the same objects under the same handles with the
// same attributes and xdata.
TEST_F(DxfBinaryTest, TheIndependentReaderReadsABinarySave) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent reader is a Python program, which the Windows build lacks";
#endif
    AcDbDatabase db;
    dxf_listing::fillWithEveryKind(db);
    const auto saved = folder / "saved.dxf";
    struct Case {
        const char* release;
        AcDb::DwgVersion version;
    } cases[] = {{"R2000", AcDb::kDHL_1015}, {"R2018", AcDb::kDHL_1032}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        ASSERT_EQ(db.dxfOut(saved.wstring().c_str(), c.version, Form::kBinary), Acad::eOk);
        EXPECT_EQ(dxf_listing::readByEzdxf(saved, folder), dxf_listing::xdataListing(db));

        const auto made = folder / "made.dxf";
        ASSERT_EQ(dxf_listing::makeByEzdxf(made, c.release, true), 0);
        std::unique_ptr<AcDbDatabase> read = open(TempFolder::read(made));
        ASSERT_EQ(status, Acad::eOk) << message;
        ASSERT_EQ(read->dxfOut(saved.wstring().c_str(), c.version, Form::kBinary), Acad::eOk);
        const std::string expected = dxf_listing::readByEzdxf(made, folder, true);
        EXPECT_EQ(expected.rfind("audit 0\n", 0), 0u);
        EXPECT_NE(expected.find(" LWPOLYLINE "), std::string::npos);
        EXPECT_EQ(dxf_listing::readByEzdxf(saved, folder, true), expected);
    }
}

// Every allocation of a binary save and of opening it fails in turn: the
// status says so, the old file stays as it was, no database is handed out,
// nothing leaks.
TEST_F(DxfBinaryTest, RunningOutOfMemoryGivesTheStatusAndLeavesNothingBehind) {
    AcDbDatabase db;
    dxf_listing::fillWithEveryKind(db);
    dxf_fault_loop::saveAndOpen(db, folder, Form::kBinary);
}

}  // namespace
