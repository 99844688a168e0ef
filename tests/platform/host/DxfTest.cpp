#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#endif

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "AcDbText.h"
#include "DxfListing.h"
#include "FaultSites.h"
#include "TempFolder.h"
#include "TestChains.h"
#include "WinError.h"

namespace {

// A database with three applications and xdata of every kind on an entity, a
// plain object and an application's record.
class DxfOutTest : public ::testing::Test {
  protected:
    void SetUp() override { dxf_listing::fillWithEveryKind(db); }

    TempFolder folder;
    AcDbDatabase db;
};

TEST_F(DxfOutTest, TheIndependentReaderFindsNoErrorAndTheSameXdata) {
#ifdef _WIN32
    GTEST_SKIP() << "the independent reader is a Python program, which the Windows build lacks";
#endif
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        SCOPED_TRACE(version);
        const auto file = folder / "drawing.dxf";
        ASSERT_EQ(db.dxfOut(file.wstring().c_str(), version), Acad::eOk);
        EXPECT_EQ(dxf_listing::readByEzdxf(file, folder), dxf_listing::xdataListing(db));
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

#ifndef _WIN32
// The drawing is saved as every save replaces a file: a private file stays
// private, and a device node (one for the null device, made here as root)
// is refused and stays what it is.
TEST_F(DxfOutTest, ASavedDrawingKeepsWhatTheFileIs) {
    const auto file = folder / "private.dxf";
    TempFolder::write(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(db.dxfOut(file.wstring().c_str()), Acad::eOk);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(TempFolder::read(file).rfind("  0\nSECTION\n", 0), 0u);

    const auto device = folder / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    }
    EXPECT_EQ(db.dxfOut(device.wstring().c_str()), Acad::eFileAccessErr);
    ASSERT_EQ(::lstat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(folder.names(), (std::set<std::string>{"null", "private.dxf"}));
}
#endif

// A line break in a text would end its line in the file and make the rest
// the next group: it goes out as an escape, in xdata, in an entity's text and
// in a value kept from the file, and reads back as the line break it was.
TEST(DxfLineBreakTest, ALineBreakInATextIsWrittenAsItsEscape) {
    TempFolder folder;
    const auto file = folder / "drawing.dxf";
    for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        SCOPED_TRACE(version);
        AcDbDatabase db;
        dxf_listing::registerApp(db, L"APP");
        auto* text = new AcDbText;
        ASSERT_EQ(text->setTextString(L"one\ntwo \u00e9\r\n"), Acad::eOk);
        test_chains::Chain xdata(
            test_chains::link({test_chains::text(1001, L"APP"), test_chains::text(1000, L"a\nb"),
                               test_chains::text(1000, L"\r\n\u4e2d\n")}));
        dxf_listing::addEntity(db, text, xdata.get());
        ASSERT_EQ(db.dxfOut(file.wstring().c_str(), version), Acad::eOk);
        const std::string written = TempFolder::read(file);
        EXPECT_NE(written.find("\n1000\na\\U+000Ab\n"), std::string::npos);
        EXPECT_NE(written.find(version == AcDb::kDHL_1015
                                   ? "\n1000\n\\U+000D\\U+000A\\U+4E2D\\U+000A\n"
                                   : "\n1000\n\\U+000D\\U+000A\xE4\xB8\xAD\\U+000A\n"),
                  std::string::npos);
        EXPECT_NE(written.find(version == AcDb::kDHL_1015
                                   ? "\n  1\none\\U+000Atwo \xE9\\U+000D\\U+000A\n"
                                   : "\n  1\none\\U+000Atwo \xC3\xA9\\U+000D\\U+000A\n"),
                  std::string::npos);

        std::unique_ptr<AcDbDatabase> back;
        std::wstring message;
        ASSERT_EQ(AcDbDatabase::dxfIn(file.wstring().c_str(), back, &message), Acad::eOk)
            << message;
        EXPECT_EQ(dxf_listing::xdataListing(*back), dxf_listing::xdataListing(db));
        ASSERT_EQ(back->dxfOut(file.wstring().c_str(), version), Acad::eOk);
        EXPECT_EQ(TempFolder::read(file), written);
    }

    // A record kept as the file gave it keeps its escape.
    TempFolder::write(file,
                      "  0\nSECTION\n  2\nENTITIES\n  0\nMTEXT\n  5\nA\n  1\na\\U+000Ab\n"
                      "  0\nENDSEC\n  0\nEOF\n");
    std::unique_ptr<AcDbDatabase> kept;
    ASSERT_EQ(AcDbDatabase::dxfIn(file.wstring().c_str(), kept, nullptr), Acad::eOk);
    ASSERT_EQ(kept->dxfOut(file.wstring().c_str()), Acad::eOk);
    EXPECT_NE(TempFolder::read(file).find("\n  1\na\\U+000Ab\n"), std::string::npos);
}

// The texts of the database's text entities, in the order of its objects.
std::vector<std::wstring> textsOf(const AcDbDatabase& db) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < db.numObjects(); ++i) {
        const auto* text = dynamic_cast<const AcDbText*>(db.objectOf(db.objectIdAt(i)));
        if (text != nullptr) texts.emplace_back(text->textStringConst());
    }
    return texts;
}

// A value's line may be as long as the reader takes, as plain ASCII and as
// text of the code page, in both forms, and the file opens again with it; a
// write failing after the first of the pieces a save hands to the file at a
// time leaves the old file as it was. A longer value, down to one byte over,
// and one longer than a piece, makes the save refuse: the file it would make
// would not open again. The old file is then left as it was, with no other
// file beside it.
TEST(DxfLongValueTest, AValueIsWrittenOnlyAsLongAsTheReaderTakesIt) {
    TempFolder folder;
    const auto file = folder / "drawing.dxf";
    const size_t most = 65535;
    std::vector<std::wstring> longest;
    for (int i = 0; i < 10; ++i) {
        longest.emplace_back(most, L'x');
        longest.emplace_back(most, L'\u00e9');
    }
    AcDbDatabase db;
    for (const std::wstring& value : longest) {
        auto* text = new AcDbText;
        ASSERT_EQ(text->setTextString(value.c_str()), Acad::eOk);
        dxf_listing::addEntity(db, text, nullptr);
    }
    for (const auto form : {AcDbDatabase::DxfForm::kBinary, AcDbDatabase::DxfForm::kText}) {
        ASSERT_EQ(db.dxfOut(file.wstring().c_str(), AcDb::kDHL_1015, form), Acad::eOk);
        std::unique_ptr<AcDbDatabase> read;
        std::wstring message;
        ASSERT_EQ(AcDbDatabase::dxfIn(file.wstring().c_str(), read, &message), Acad::eOk)
            << dxf_listing::utf8Of(message.c_str());
        EXPECT_EQ(textsOf(*read), longest);
    }
    const std::string written = TempFolder::read(file);
    ASSERT_GT(written.size(), size_t{1} << 20);
    FaultSites::failAt("file.replace.write", 2, FaultSites::Mode::once, ERROR_DISK_FULL);
    EXPECT_EQ(db.dxfOut(file.wstring().c_str()), Acad::eFileAccessErr);
    EXPECT_TRUE(FaultSites::anyFired());
    FaultSites::reset();
    EXPECT_TRUE(TempFolder::read(file) == written) << "the old file changed";
    EXPECT_EQ(folder.names(), std::set<std::string>{"drawing.dxf"});

    std::string pieces;
    for (int i = 0; pieces.size() < (size_t{3} << 20); ++i) pieces += std::to_string(i) + ' ';
    for (const std::wstring& value :
         {std::wstring(most + 1, L'x'), std::wstring(most + 1, L'\u00e9'),
          std::wstring(pieces.begin(), pieces.end())}) {
        AcDbDatabase longer;
        auto* text = new AcDbText;
        ASSERT_EQ(text->setTextString(value.c_str()), Acad::eOk);
        dxf_listing::addEntity(longer, text, nullptr);
        for (const auto form : {AcDbDatabase::DxfForm::kText, AcDbDatabase::DxfForm::kBinary}) {
            EXPECT_EQ(longer.dxfOut(file.wstring().c_str(), AcDb::kDHL_1015, form),
                      Acad::eStringTooLong)
                << value.size();
            EXPECT_TRUE(TempFolder::read(file) == written) << "the old file changed";
            EXPECT_EQ(folder.names(), std::set<std::string>{"drawing.dxf"});
        }
    }
}

}  // namespace
