#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "DxfFaultLoop.h"
#include "DxfListing.h"
#include "TempFolder.h"
#include "TestChains.h"

// Text of drawing files of release 2000 in the code page the header names.
namespace {

using namespace test_chains;

class DxfCodePageTest : public ::testing::Test {
  protected:
    std::unique_ptr<AcDbDatabase> read(const std::string& bytes, Acad::ErrorStatus expected) {
        TempFolder::write(file, bytes);
        std::unique_ptr<AcDbDatabase> db;
        message.clear();
        EXPECT_EQ(AcDbDatabase::dxfIn(file.wstring().c_str(), db, &message), expected) << message;
        return db;
    }

    // The one string of the xdata of the entity under handle A.
    static std::wstring stringOf(AcDbDatabase& db) {
        AcDbObjectId id;
        EXPECT_EQ(db.getAcDbObjectId(id, AcDbHandle(0xA)), Acad::eOk);
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return L"(none)";
        Chain xdata(object->xData(L"APP"));
        object->close();
        if (!xdata || xdata->rbnext == nullptr) return L"(none)";
        return xdata->rbnext->resval.rstring;
    }

    // A file of release, whose header names codePage, with one entity of
    // handle A whose xdata holds one string: value on line 26.
    static std::string drawing(const char* release, const std::string& codePage,
                               const std::string& value) {
        return std::string("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n") + release +
               "\n  9\n$DWGCODEPAGE\n  3\n" + codePage +
               "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\nA\n"
               "1001\nAPP\n1000\n" +
               value + "\n  0\nENDSEC\n  0\nEOF\n";
    }

    TempFolder folder;
    const std::filesystem::path file = folder / "drawing.dxf";
    std::wstring message;
};

// A record kept as its groups keeps a value whose UTF-8 outgrows the longest
// line: saved in its code page again, the value is the file's to the byte.
TEST_F(DxfCodePageTest, AKeptValueLongerInUtf8ThanALineIsKeptWhole) {
    const std::string value(40000, '\xE9');
    const std::string text =
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\n"
        "ANSI_1252\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nTHING\n  5\nA\n  1\n" +
        value + "\n  0\nENDSEC\n  0\nEOF\n";
    std::unique_ptr<AcDbDatabase> db = read(text, Acad::eOk);
    ASSERT_NE(db, nullptr);
    const auto saved = folder / "saved.dxf";
    ASSERT_EQ(db->dxfOut(saved.wstring().c_str(), AcDb::kDHL_1015), Acad::eOk);
    EXPECT_NE(TempFolder::read(saved).find("\n" + value + "\n"), std::string::npos);
}

// Text of several scripts, characters the code page lacks or holds only as a
// look-alike, characters beyond the BMP: the file holds the code page's bytes
// and escapes, in the application's name as in the xdata, and every node
// reads back as written, the code page with it.
TEST_F(DxfCodePageTest, TextWrittenInACodePageReadsBackNodeForNode) {
    struct Case {
        unsigned codePage;
        std::string name;
        std::wstring text;
        std::string bytes;
    } const cases[] = {
        {936, "ANSI_936", L"中文 测试", "\xD6\xD0\xCE\xC4 \xB2\xE2\xCA\xD4"},
        {932, "ANSI_932", L"日本語 カナ", "\x93\xFA\x96\x7B\x8C\xEA \x83\x4A\x83\x69"},
        {1251, "ANSI_1251", L"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {1251, "ANSI_1251", L"Жé中", "\xC6\\U+00E9\\U+4E2D"},
        {936, "ANSI_936", L"中\U0001F600", "\xD6\xD0\\U+D83D\\U+DE00"},
        {932, "ANSI_932", L"\u00A5 5", "\\U+00A5 5"},
        {1252, "ANSI_1252", L"\u0100 café", "\\U+0100 caf\xE9"},
        {949, "ANSI_949", L"한국어", "\xC7\xD1\xB1\xB9\xBE\xEE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        AcDbDatabase db;
        ASSERT_EQ(db.setDwgCodePage(c.codePage), Acad::eOk);
        dxf_listing::registerApp(db, c.text.c_str());
        auto* entity = new AcDbEntity;
        AcDbObjectId id;
        ASSERT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
        Chain xdata(link({text(1001, c.text.c_str()), text(1000, c.text.c_str()),
                          text(1000, (L"<" + c.text + L">").c_str())}));
        ASSERT_EQ(entity->setXData(xdata.get()), Acad::eOk);
        entity->close();

        ASSERT_EQ(db.dxfOut(file.wstring().c_str()), Acad::eOk);
        const std::string written = TempFolder::read(file);
        EXPECT_NE(written.find("$DWGCODEPAGE\n  3\n" + c.name + "\n"), std::string::npos);
        EXPECT_NE(written.find("  2\n" + c.bytes + "\n"), std::string::npos);
        EXPECT_NE(
            written.find("1001\n" + c.bytes + "\n1000\n" + c.bytes + "\n1000\n<" + c.bytes + ">\n"),
            std::string::npos);

        std::unique_ptr<AcDbDatabase> back;
        ASSERT_EQ(AcDbDatabase::dxfIn(file.wstring().c_str(), back, &message), Acad::eOk)
            << message;
        EXPECT_EQ(back->dwgCodePage(), c.codePage);
        EXPECT_EQ(dxf_listing::xdataListing(*back), dxf_listing::xdataListing(db));
        AcDbRegAppTable* table = nullptr;
        ASSERT_EQ(back->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(table->has(c.text.c_str()));
        table->close();
    }
}

// A file's xdata strings are saved in each release's encoding from the way
// they are kept: plain ASCII as it is, a character below U+0100 as the code
// page's byte or as UTF-8, one beyond as UTF-8, a line break as its escape,
// the longest string kept a byte a character and one longer alike.
TEST_F(DxfCodePageTest, AFilesXdataTextIsSavedInEachReleasesEncoding) {
    struct Case {
        std::string read;
        std::string release2000;
        std::string release2018;
    } const cases[] = {
        {"plain text", "plain text", "plain text"},
        {"a\tb", "a\tb", "a\tb"},
        {"caf\xE9", "caf\xE9", "caf\xC3\xA9"},
        {"x\\U+00FFy", "x\xFFy", "x\xC3\xBFy"},
        {"\x80", "\x80", "\xE2\x82\xAC"},
        {"a\\U+000Ab", "a\\U+000Ab", "a\\U+000Ab"},
        {"a\\U+000D", "a\\U+000D", "a\\U+000D"},
        {"a longer text\\U+000Awith a break", "a longer text\\U+000Awith a break",
         "a longer text\\U+000Awith a break"},
        {"a longer text\twith a tab", "a longer text\twith a tab", "a longer text\twith a tab"},
        {"caf\xE9 au lait", "caf\xE9 au lait", "caf\xC3\xA9 au lait"},
        {std::string(255, '\xE9'), std::string(255, '\xE9'),
         [] {
             std::string utf8;
             for (int i = 0; i < 255; ++i) utf8 += "\xC3\xA9";
             return utf8;
         }()},
        {std::string(255, 'x'), std::string(255, 'x'), std::string(255, 'x')},
        {std::string(256, 'y'), std::string(256, 'y'), std::string(256, 'y')},
    };
    const auto saved = folder / "saved.dxf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        std::unique_ptr<AcDbDatabase> db = read(drawing("AC1015", "ANSI_1252", c.read), Acad::eOk);
        ASSERT_NE(db, nullptr);
        for (const auto& [version, bytes] : {std::pair{AcDb::kDHL_1015, c.release2000},
                                             std::pair{AcDb::kDHL_1032, c.release2018}}) {
            ASSERT_EQ(db->dxfOut(saved.wstring().c_str(), version), Acad::eOk);
            EXPECT_NE(TempFolder::read(saved).find("1001\nAPP\n1000\n" + bytes + "\n  0\n"),
                      std::string::npos)
                << version;
        }
    }
}

// Files of other programs: escapes of either case in every code page and in
// UTF-8, a surrogate pair escaped as one character, as is one of eight digits, the header's name in
// any letter case or another name of the code page, and a name not known here, under which ASCII
// and escapes still read. The database keeps the code page.
TEST_F(DxfCodePageTest, ReadsTheHeadersCodePageAndEscapesInEach) {
    struct Case {
        const char* release;
        std::string name;
        std::string bytes;
        std::wstring text;
        unsigned codePage;
    } const cases[] = {
        {"AC1015", "ANSI_1251", "\\U+4E2D\\U+4e2d \xC6", L"中中 Ж", 1251},
        {"AC1015", "ANSI_936", "\\U+D83D\\U+DE00\xD6\xD0", L"\U0001F600中", 936},
        {"AC1015", "ANSI_1252", "\\U+12 \\U+GGGG \\U+", L"\\U+12 \\U+GGGG \\U+", 1252},
        // Eight digits for a character beyond the basic plane, in either case; a
        // line break's escape followed by digits, and a value beyond the last
        // character, read as four.
        {"AC1015", "ANSI_1252", "\\U+0001f600\\U+0010FFFDx", L"\U0001F600\U0010FFFDx", 1252},
        {"AC1032", "ANSI_1252", "\\U+0001F600", L"\U0001F600", 1252},
        {"AC1015", "ANSI_1252", "\\U+000ABEEF\\U+000D0041 \\U+00110000",
         std::wstring(L"\nBEEF\r0041 ") + L'\x11' + L"0000", 1252},
        {"AC1015", "ansi_932", "\x93\xFA", L"日", 932},
        {"AC1015", "GB2312", "\xD6\xD0", L"中", 936},
        {"AC1015", "DOS437", "\x82", L"é", 437},
        {"AC1009", "ANSI_1250", "\xA3\xF3\x64\x9F", L"Łódź", 1250},
        {"AC1015", "ANSI_9999", "plain \\U+00E9", L"plain é", 1252},
        {"AC1032", "ANSI_936", "\xE4\xB8\xAD\\U+4E2D", L"中中", 936},
        {"AC1032", "ANSI_9999", "\xE4\xB8\xAD", L"中", 1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.bytes);
        std::unique_ptr<AcDbDatabase> db = read(drawing(c.release, c.name, c.bytes), Acad::eOk);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(stringOf(*db), c.text);
        EXPECT_EQ(db->dwgCodePage(), c.codePage);
    }
}

TEST_F(DxfCodePageTest, TextThatDoesNotReadInTheCodePageGivesTheLine) {
    struct Case {
        std::string name;
        std::string bytes;
        std::wstring message;
    } const cases[] = {
        {"ANSI_936", "a\x81\x20", L"line 26: the text does not read in the code page \"ANSI_936\""},
        {"ANSI_932", "a\x82", L"line 26: the text does not read in the code page \"ANSI_932\""},
        {"ANSI_9999", "caf\xE9",
         L"line 26: the text is not ASCII, and the code page \"ANSI_9999\" named on line 12 is "
         L"not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(drawing("AC1015", c.name, c.bytes), Acad::eBadDxfFile), nullptr);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(DxfCodePageTest, TheCodePageSetIsOneAFileCanName) {
    AcDbDatabase db;
    EXPECT_EQ(db.dwgCodePage(), 1252u);
    EXPECT_EQ(db.setDwgCodePage(1251), Acad::eOk);
    for (unsigned unnamed : {0u, 1200u, 65001u, 12345u}) {
        EXPECT_EQ(db.setDwgCodePage(unnamed), Acad::eInvalidInput) << unnamed;
    }
    EXPECT_EQ(db.dwgCodePage(), 1251u);
}

// Every allocation of saving and opening text in a code page fails in turn:
// the status says so, and a conversion that ran out of memory never passes
// for text the code page cannot hold.
TEST_F(DxfCodePageTest, RunningOutOfMemoryInAConversionGivesTheStatus) {
    AcDbDatabase db;
    ASSERT_EQ(db.setDwgCodePage(936), Acad::eOk);
    // Longer than a string holds without the heap, with characters outside
    // the code page.
    const std::wstring chinese = L"中文 测试 中文 测试 中文 测试 Việt \U0001F600";
    auto* entity = new AcDbEntity;
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
    Chain xdata(link({text(1001, L"ACAD"), text(1000, chinese.c_str())}));
    ASSERT_EQ(entity->setXData(xdata.get()), Acad::eOk);
    entity->close();
    dxf_fault_loop::saveAndOpen(db, folder);
}

// ezdxf writes a drawing of release 2000 in code page 936, with escapes of
// four digits and of eight; it opens with the strings ezdxf was given, node
// for node as ezdxf reads them.
TEST_F(DxfCodePageTest, OpensWhatTheIndependentWriterWritesInCodePage936) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent writer is a Python program, which the Windows build lacks";
#endif
    std::string command = std::string("/usr/bin/python3 ") + CADUTIL_DXF_MAKER + " \"" +
                          file.string() + "\" R2000 ANSI_936";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string written = TempFolder::read(file);
    ASSERT_NE(written.find("$DWGCODEPAGE\n  3\nANSI_936\n"), std::string::npos);
    ASSERT_NE(written.find("\xD6\xD0\xCE\xC4"), std::string::npos);  // the code page's bytes
    ASSERT_NE(written.find("Vi\\U+1ec7t \\U+0001f600\n"), std::string::npos);
    std::unique_ptr<AcDbDatabase> db;
    ASSERT_EQ(AcDbDatabase::dxfIn(file.wstring().c_str(), db, &message), Acad::eOk) << message;
    EXPECT_EQ(db->dwgCodePage(), 936u);
    const std::string listing = dxf_listing::withoutKinds(dxf_listing::xdataListing(*db, false));
    EXPECT_NE(listing.find(dxf_listing::utf8Of(L"app 应用\n1000 中文 Ж ü\n1000 Việt \U0001F600\n")),
              std::string::npos);
    EXPECT_EQ(listing, dxf_listing::withoutKinds(dxf_listing::readByEzdxf(file, folder)));
}

// A drawing saved in code page 936 opens in ezdxf with the same strings.
TEST_F(DxfCodePageTest, TheIndependentReaderReadsOurCodePage936) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent reader is a Python program, which the Windows build lacks";
#endif
    AcDbDatabase db;
    ASSERT_EQ(db.setDwgCodePage(936), Acad::eOk);
    dxf_listing::registerApp(db, L"应用");
    auto* entity = new AcDbEntity;
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
    Chain xdata(link({text(1001, L"应用"), text(1000, L"中文 测试"), text(1000, L"Ж ü Việt"),
                      text(1000, L"\U0001F600 \u00A5")}));
    ASSERT_EQ(entity->setXData(xdata.get()), Acad::eOk);
    entity->close();
    ASSERT_EQ(db.dxfOut(file.wstring().c_str()), Acad::eOk);
    EXPECT_NE(TempFolder::read(file).find("1000\n\xD6\xD0\xCE\xC4 \xB2\xE2\xCA\xD4\n"),
              std::string::npos);
    const std::string listing = dxf_listing::readByEzdxf(file, folder);
    EXPECT_NE(listing.find(dxf_listing::utf8Of(L"app 应用\n1000 中文 测试\n")), std::string::npos);
    EXPECT_EQ(listing, dxf_listing::xdataListing(db));
}

}  // namespace
