#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "FaultSites.h"
#include "FileErrorCause.h"
#include "NotepadOper.h"
#include "OpenFiles.h"
#include "ShellApi.h"
#include "ShellExecuteHook.h"
#include "TempFolder.h"
#include "Utf8.h"
#include "WinError.h"

namespace {

// The bytes of a UTF-16 text in little-endian order.
std::string littleEndian(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string narrow(const std::wstring& text) {
    std::string out;
    utf8::encode(text.c_str(), out);
    return out;
}

std::u16string spaces(int count) {
    return std::u16string(static_cast<size_t>(count), u' ');
}

CStringArray arrayOf(const std::vector<const wchar_t*>& texts) {
    CStringArray values;
    for (const wchar_t* text : texts) values.Add(text);
    return values;
}

// What the shell was asked, and what the target held at that moment.
struct OpenerCall {
    bool noWindow;
    std::wstring verb;
    std::wstring file;
    bool noParameters;
    bool noDirectory;
    INT show;
    std::string content;
    std::set<std::string> folderNames;
    bool fileStillOpen;
};

// Exports into a folder of its own, with the shell's action recorded.
class NotepadOperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ShellExecuteHook::setRecorder([this](HWND window, LPCWSTR verb, LPCWSTR file,
                                             LPCWSTR parameters, LPCWSTR directory, INT show) {
            std::filesystem::path path = std::filesystem::u8path(narrow(file));
            calls.push_back({window == nullptr, verb ? verb : L"(null)", file,
                             parameters == nullptr, directory == nullptr, show,
                             TempFolder::read(path), folder.names(), isOpenHere(path)});
            return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(openerResult));
        });
    }
    void TearDown() override {
        ShellExecuteHook::resetRecorder();
        FaultSites::reset();
    }

    std::wstring pathOf(const std::string& name) const { return (folder / name).wstring(); }
    std::filesystem::path target() const { return folder / "out.txt"; }

    // Exports texts into out.txt with the given width.
    int exportTexts(int width, int nCols, const std::vector<const wchar_t*>& texts) {
        CStringArray values = arrayOf(texts);
        exporter.SetExportPara(width, pathOf("out.txt").c_str());
        return exporter.ExportToNotepad(nCols, values);
    }

    TempFolder folder;
    NotepadOper exporter;
    std::vector<OpenerCall> calls;
    INT openerResult = 42;
};

struct TableCase {
    const char* name;
    int width;
    int nCols;
    std::vector<const wchar_t*> texts;
    std::u16string table;
};

void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

class NotepadTableTest : public NotepadOperTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(NotepadTableTest, WritesExactlyTheTable) {
    const TableCase& c = GetParam();
    CStringArray values = arrayOf(c.texts);
    exporter.SetExportPara(c.width, pathOf("out.txt").c_str());
    EXPECT_EQ(exporter.ExportToNotepad(c.nCols, values), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(c.table));
    EXPECT_EQ(folder.names(), std::set<std::string>{"out.txt"});
    ASSERT_EQ(values.GetSize(), static_cast<int>(c.texts.size()));  // values unchanged
    for (int i = 0; i < values.GetSize(); ++i) {
        EXPECT_STREQ(values[i],
                     c.texts[static_cast<size_t>(i)] ? c.texts[static_cast<size_t>(i)] : L"");
    }
    EXPECT_EQ(calls.size(), 1u);
}

const std::u16string kLong25 = u"abcdefghijklmnopqrstuvwxy";

INSTANTIATE_TEST_SUITE_P(
    Tables, NotepadTableTest,
    ::testing::Values(
        TableCase{"TwoFieldsOfTwentyOne",
                  20,
                  2,
                  {L"x", L"yz"},
                  spaces(20) + u"x" + spaces(19) + u"yz\r\n"},
        TableCase{
            "LastLineCompletedWithEmptyFields",
            20,
            2,
            {L"a", L"b", L"c"},
            spaces(20) + u"a" + spaces(20) + u"b\r\n" + spaces(20) + u"c" + spaces(21) + u"\r\n"},
        TableCase{"LongTextIsNotCutAndJoinsTheFieldBefore",
                  20,
                  2,
                  {L"ab", L"abcdefghijklmnopqrstuvwxy"},
                  spaces(19) + u"ab" + kLong25 + u"\r\n"},
        TableCase{"WidthZero", 0, 2, {L"a", L"", L"bc"}, u"a \r\nbc \r\n"},
        TableCase{"NegativeWidthGivesNoSpaces", -3, 2, {L"a", L"bcd", L"e"}, u"abcd\r\ne\r\n"},
        TableCase{"LowestWidth", INT_MIN, 1, {L"a"}, u"a\r\n"},
        TableCase{"ColumnsZeroGiveOnePerLine", 2, 0, {L"a", L"b"}, u"  a\r\n  b\r\n"},
        TableCase{"NegativeColumnsGiveOnePerLine", 2, INT_MIN, {L"a", L"b"}, u"  a\r\n  b\r\n"},
        TableCase{"EmptyArrayGivesAnEmptyFile", 20, 3, {}, u""},
        TableCase{"BlanksAtTheEndsGoInsideStay", 5, 1, {L" \t a  b \r\n"}, u"  a  b\r\n"},
        TableCase{
            "NullEmptyAndBlankTextsAreEmptyFields", 1, 3, {nullptr, L"", L"   "}, u"      \r\n"},
        TableCase{"SupplementaryCharacterCountsTwo", 4, 1, {L"\U0001F600x"}, u"  \U0001F600x\r\n"},
        TableCase{"BasicPlaneCharacterCountsOne", 4, 1, {L"\x9519\x8BEF"}, u"   \x9519\x8BEF\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tables larger than the writer's buffer, and a field padded beyond it.
TEST_F(NotepadOperTest, LargeTablesAreWrittenWhole) {
    EXPECT_EQ(exportTexts(100000, 1, {L" a "}), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(spaces(100000) + u"a\r\n"));

    std::vector<const wchar_t*> texts(5000, L"ab");
    texts.push_back(L"c");
    std::u16string line = spaces(19) + u"ab" + spaces(19) + u"ab" + spaces(19) + u"ab\r\n";
    std::u16string table;
    for (int i = 0; i < 5000 / 3; ++i) table += line;
    table += spaces(19) + u"ab" + spaces(19) + u"ab" + spaces(20) + u"c\r\n";
    EXPECT_EQ(exportTexts(20, 3, texts), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(table));
    EXPECT_EQ(calls.size(), 2u);

    // One text longer than the buffer, characters outside the Basic
    // Multilingual Plane among its own, after a short one.
    std::wstring longText;
    std::u16string longUnits;
    for (int i = 0; i < 50000; ++i) {
        longText += i % 10 == 0 ? L"\U0001F600" : L"k";
        longUnits += i % 10 == 0 ? u"\U0001F600" : u"k";
    }
    EXPECT_EQ(exportTexts(3, 2, {L"\U0001F600", longText.c_str()}), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(u"  \U0001F600" + longUnits + u"\r\n"));
}

TEST_F(NotepadOperTest, DefaultsGiveEightyEightBytesForTwoShortTexts) {
    CStringArray values = arrayOf({L"x", L"yz"});
    exporter.SetExportFile(pathOf("out.txt").c_str());
    EXPECT_EQ(exporter.m_nWidth, 20);
    EXPECT_EQ(exporter.ExportToNotepad(2, values), 1);
    EXPECT_EQ(TempFolder::read(target()).size(), 88u);
}

TEST_F(NotepadOperTest, ShorterTableReplacesALongerFileWhole) {
    TempFolder::write(target(), std::string(1000, 'z'));
    EXPECT_EQ(exportTexts(20, 2, {L"x", L"yz"}), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(spaces(20) + u"x" + spaces(19) + u"yz\r\n"));
}

TEST_F(NotepadOperTest, OpenerIsCalledOnceWithThePathAfterTheFileIsComplete) {
    EXPECT_EQ(exportTexts(2, 1, {L"a"}), 1);
    ASSERT_EQ(calls.size(), 1u);
    const OpenerCall& call = calls[0];
    EXPECT_TRUE(call.noWindow);
    EXPECT_EQ(call.verb, L"open");
    EXPECT_EQ(call.file, pathOf("out.txt"));
    EXPECT_TRUE(call.noParameters);
    EXPECT_TRUE(call.noDirectory);
    EXPECT_EQ(call.show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(call.content, littleEndian(u"  a\r\n"));
    EXPECT_EQ(call.folderNames, std::set<std::string>{"out.txt"});
    EXPECT_FALSE(call.fileStillOpen);
}

TEST_F(NotepadOperTest, FailingShellIsNotDetected) {
    openerResult = SE_ERR_NOASSOC;
    EXPECT_EQ(exportTexts(2, 1, {L"a"}), 1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NotepadOperTest, EmptyPathWritesNothing) {
    CStringArray values = arrayOf({L"a"});
    EXPECT_EQ(exporter.ExportToNotepad(1, values), 0);
    exporter.SetExportPara(20, L"");
    EXPECT_EQ(exporter.ExportToNotepad(1, values), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(std::filesystem::exists(".~1.tmp"));
}

struct Unwritable {
    const char* name;
    std::string path;  // relative names are in the test's folder
};

void PrintTo(const Unwritable& c, std::ostream* out) {
    *out << c.name;
}

class NotepadUnwritableTest : public NotepadOperTest,
                              public ::testing::WithParamInterface<Unwritable> {};

TEST_P(NotepadUnwritableTest, ReturnsZeroAndLeavesEverythingAsItWas) {
    const Unwritable& c = GetParam();
    std::filesystem::create_directories(folder / "folder/inside");
    std::filesystem::path path = c.path[0] == '/' ? std::filesystem::path(c.path) : folder / c.path;
    std::set<std::string> before = folder.names();
    CStringArray values = arrayOf({L"a"});
    exporter.SetExportFile(path.wstring().c_str());
    EXPECT_EQ(exporter.ExportToNotepad(1, values), 0);
    EXPECT_EQ(folder.names(), before);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder/inside"));
    EXPECT_TRUE(calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, NotepadUnwritableTest,
                         ::testing::Values(Unwritable{"MissingFolder", "missing/out.txt"},
                                           Unwritable{"TargetIsAFolder", "folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// As the superuser permission bits stop nothing: the system's own folder of
// device attributes is one that even the superuser cannot make files in. Under
// Wine, which runs as the user it is given, no folder is closed to it.
INSTANTIATE_TEST_SUITE_P(SystemPaths, NotepadUnwritableTest,
                         ::testing::Values(Unwritable{"UnwritableFolder", "/sys/cadutil-out.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

TEST_F(NotepadOperTest, TargetThatCannotBeOpenedLeavesNoNewFile) {
    TempFolder::write(target(), "old");
    FaultSites::failAt("file.open", 2, FaultSites::Mode::once,
                       ERROR_ACCESS_DENIED);  // the first open only looks at the target
    EXPECT_EQ(exportTexts(2, 1, {L"a"}), 0);
    EXPECT_EQ(TempFolder::read(target()), "old");
    EXPECT_EQ(folder.names(), std::set<std::string>{"out.txt"});
    EXPECT_TRUE(calls.empty());
}

struct FileFailure {
    const char* name;
    const char* site;
    long nth;
    int osError;
    int cause;
};

void PrintTo(const FileFailure& c, std::ostream* out) {
    *out << c.name;
}

class NotepadFailureTest : public NotepadOperTest,
                           public ::testing::WithParamInterface<FileFailure> {};

TEST_P(NotepadFailureTest, OldFileStaysAndNoNewFileIsLeft) {
    const FileFailure& c = GetParam();
    TempFolder::write(target(), "old content");
    FaultSites::failAt(c.site, c.nth, FaultSites::Mode::once, c.osError);
    // Long enough to take more than one write.
    EXPECT_EQ(fileErrorCause([&] { exportTexts(20, 2, std::vector<const wchar_t*>(4000, L"x")); }),
              c.cause);
    EXPECT_EQ(TempFolder::read(target()), "old content");
    EXPECT_EQ(folder.names(), std::set<std::string>{"out.txt"});
    EXPECT_TRUE(calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, NotepadFailureTest,
    ::testing::Values(
        FileFailure{"FirstWrite", "file.write", 1, ERROR_DISK_FULL, CFileException::diskFull},
        FileFailure{"LaterWrite", "file.write", 2, ERROR_IO_DEVICE, CFileException::hardIO},
        FileFailure{"Close", "file.close", 1, ERROR_IO_DEVICE, CFileException::hardIO},
        FileFailure{"Rename", "file.rename", 1, ERROR_ACCESS_DENIED, CFileException::accessDenied}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotepadOperTest, FailedFirstExportLeavesNoFileAtAll) {
    FaultSites::failAt("file.write", 1, FaultSites::Mode::once, ERROR_DISK_FULL);
    EXPECT_EQ(fileErrorCause([&] { exportTexts(2, 1, {L"a"}); }), CFileException::diskFull);
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(NotepadOperTest, TakenTemporaryNameIsLeftAlone) {
    TempFolder::write(folder / "out.txt.~1.tmp", "someone else's");
    EXPECT_EQ(exportTexts(2, 1, {L"a"}), 1);
    EXPECT_EQ(TempFolder::read(folder / "out.txt.~1.tmp"), "someone else's");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"out.txt", "out.txt.~1.tmp"}));
    EXPECT_EQ(TempFolder::read(target()), littleEndian(u"  a\r\n"));
}

struct OddName {
    const char* name;
    const wchar_t* file;
    const char* onDisk;  // UTF-8
};

void PrintTo(const OddName& c, std::ostream* out) {
    *out << c.name;
}

class NotepadNameTest : public NotepadOperTest, public ::testing::WithParamInterface<OddName> {};

TEST_P(NotepadNameTest, WritesAndOpensThatVeryName) {
    const OddName& c = GetParam();
    CStringArray values = arrayOf({L"a"});
    std::wstring path = pathOf("") + c.file;
    exporter.SetExportPara(2, path.c_str());
    EXPECT_EQ(exporter.ExportToNotepad(1, values), 1);
    EXPECT_EQ(folder.names(), std::set<std::string>{c.onDisk});
    EXPECT_EQ(TempFolder::read(folder.path() / std::filesystem::u8path(c.onDisk)),
              littleEndian(u"  a\r\n"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NotepadNameTest,
    ::testing::Values(OddName{"Spaces", L"my  table .txt", "my  table .txt"},
                      OddName{"LeadingDash", L"-n.txt", "-n.txt"},
                      OddName{"ShellSeparators", L"a&b;c$(d)`e`.txt", "a&b;c$(d)`e`.txt"},
                      OddName{"NonAscii", L"\x9519\x8BEF \U0001F600.txt",
                              "\xE9\x94\x99\xE8\xAF\xAF \xF0\x9F\x98\x80.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Characters that Windows does not allow in a name.
INSTANTIATE_TEST_SUITE_P(PosixNames, NotepadNameTest,
                         ::testing::Values(OddName{"Quotes", L"it's \"q\".txt", "it's \"q\".txt"},
                                           OddName{"ShellMetacharacters",
                                                   L"$(rm -rf x);`id`|&*?<>.txt",
                                                   "$(rm -rf x);`id`|&*?<>.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

TEST_F(NotepadOperTest, CopiesCarryWidthAndPath) {
    exporter.SetExportPara(-4, L"a.txt");
    exporter.SetExportFile(L"b.txt");
    NotepadOper copy(exporter);
    EXPECT_EQ(copy.m_nWidth, -4);
    EXPECT_STREQ(copy.m_strExportFile, L"b.txt");
    NotepadOper assigned;
    assigned = copy;
    EXPECT_EQ(assigned.m_nWidth, -4);
    EXPECT_STREQ(assigned.m_strExportFile, L"b.txt");
}

}  // namespace
