/*
 * Drives NotepadOper's text export end to end and checks the bytes on disk, the result, and what
 * the shell was asked to open. The fixture gives each test its own folder and installs a recorder
 * in place of the shell's action, which captures the target's content and the folder's listing at
 * the moment of the call. Expected tables are built in UTF-16 beside the wide input and compared
 * as little-endian bytes. Two kinds of failure are told apart: a path that cannot be written gives
 * 0, while a fault during writing, closing or renaming, or a failed allocation, leaves as an
 * exception. In each of these the old file must survive, except that an allocation failure may
 * also leave the whole new table.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#endif

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "CMemoryException.h"
#include "FaultLoop.h"
#include "FaultSites.h"
#include "FileApi.h"
#include "FileErrorCause.h"
#ifndef _WIN32
#include "Mount.h"
#endif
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
    // Goes unit by unit, low byte first, so U+00E9 becomes E9 00 and a surrogate pair becomes four
    // bytes. No byte order mark is added, so a file that began with one would fail each comparison
    // made with this.
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The encoder gets a bare pointer, so the text ends at its first null character.
std::string narrow(const std::wstring& text) {
    std::string out;
    utf8::encode(text.c_str(), out);
    return out;
}

// The count must not be negative: the cast would turn -1 into a huge size. Callers that compute
// padding clamp it at 0 first.
std::u16string spaces(int count) {
    return std::u16string(static_cast<size_t>(count), u' ');
}

// Null pointers are passed on as they are; one table case depends on that to show that a null text
// becomes an empty field.
CStringArray arrayOf(const std::vector<const wchar_t*>& texts) {
    CStringArray values;
    for (const wchar_t* text : texts) values.Add(text);
    return values;
}

// What the shell was asked, and what the target held at that moment.
struct OpenerCall {
    // Pointer arguments that should be null are kept only as the answer to that question, since
    // what they point to need not outlive the call.
    bool noWindow;
    std::wstring verb;
    std::wstring file;
    bool noParameters;
    bool noDirectory;
    INT show;
    // Read from disk inside the call, not afterwards, so it proves that the file was complete
    // before the shell was asked to open it.
    std::string content;
    std::set<std::string> folderNames;
    bool fileStillOpen;
};

// Exports into a folder of its own, with the shell's action recorded.
class NotepadOperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The recorder captures this fixture and copies what it sees into calls, so it must be
        // removed before the fixture is destroyed.
        ShellExecuteHook::setRecorder([this](HWND window, LPCWSTR verb, LPCWSTR file,
                                             LPCWSTR parameters, LPCWSTR directory, INT show) {
            std::filesystem::path path = std::filesystem::u8path(narrow(file));
            // A null verb is replaced by a visible text, because building a std::wstring from a
            // null pointer is undefined. The file name has no such guard, so the exporter must
            // pass one.
            calls.push_back({window == nullptr, verb ? verb : L"(null)", file,
                             parameters == nullptr, directory == nullptr, show,
                             TempFolder::read(path), folder.names(), isOpenHere(path)});
            // ShellExecute reports its outcome as a number dressed up as a handle, hence the two
            // casts.
            return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(openerResult));
        });
    }
    void TearDown() override {
        // Without these two resets a later test would call into a dead fixture, or meet a fault
        // that this one armed and never reached.
        ShellExecuteHook::resetRecorder();
        FaultSites::reset();
    }

    std::wstring pathOf(const std::string& name) const { return (folder / name).wstring(); }
    std::filesystem::path target() const { return folder / "out.txt"; }

    // Exports texts into out.txt with the given width.
    int exportTexts(int width, int nCols, const std::vector<const wchar_t*>& texts) {
        // Width and path are set anew on each call, so a test may export several times with
        // different widths into the same file. Exceptions pass through to the caller.
        CStringArray values = arrayOf(texts);
        exporter.SetExportPara(width, pathOf("out.txt").c_str());
        return exporter.ExportToNotepad(nCols, values);
    }

    TempFolder folder;
    NotepadOper exporter;
    std::vector<OpenerCall> calls;
    // ShellExecute's results above 32 mean success, so 42 stands for an opener that worked; a test
    // sets a lower value before exporting to imitate a failure.
    INT openerResult = 42;
};

// One input and its exact output. A width of n makes fields of n + 1 units, so the expected
// padding is n + 1 less the units of the text. The name becomes part of the test's name and so
// must be unique in its list and hold only letters, digits or underscores.
struct TableCase {
    const char* name;
    int width;
    int nCols;
    std::vector<const wchar_t*> texts;
    std::u16string table;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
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
    // The export must only read the array. A wrong size stops the test here, before the loop
    // indexes c.texts with it.
    ASSERT_EQ(values.GetSize(), static_cast<int>(c.texts.size()));  // values unchanged
    for (int i = 0; i < values.GetSize(); ++i) {
        // A null text reads back from the array as an empty one, so that is what it is compared
        // with.
        EXPECT_STREQ(values[i],
                     c.texts[static_cast<size_t>(i)] ? c.texts[static_cast<size_t>(i)] : L"");
    }
    // Holds for the empty table too: a file of no bytes is still written and opened.
    EXPECT_EQ(calls.size(), 1u);
}

// At 25 units it is longer than the 21-unit field of width 20, so it gets no padding and directly
// follows the field before it.
const std::u16string kLong25 = u"abcdefghijklmnopqrstuvwxy";

// Worked cases: width 20 puts 20 spaces before "x" and 19 before "yz". Width 0 gives one-unit
// fields, so an empty text is one space and "bc" fills its field and more. With width -3 the
// padding would be negative and counts as none. Zero or negative columns mean one text per line. A
// missing field at the end of the last line is padded like an empty one. The supplementary
// character takes two units, so with "x" it fills 3 of 5 and gets 2 spaces.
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
    // The blanks around the text are trimmed before padding, so one letter stands after 600,000
    // spaces in a field of 600,001 units.
    EXPECT_EQ(exportTexts(600000, 1, {L" a "}), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(spaces(600000) + u"a\r\n"));

    // 30,000 texts in rows of three make 10,000 lines. The loop below builds the 9,999 uniform
    // ones, and the last line, which ends in "c", is added by hand.
    std::vector<const wchar_t*> texts(29999, L"ab");
    texts.push_back(L"c");
    std::u16string line = spaces(19) + u"ab" + spaces(19) + u"ab" + spaces(19) + u"ab\r\n";
    std::u16string table;
    for (int i = 0; i < 29999 / 3; ++i) table += line;
    table += spaces(19) + u"ab" + spaces(19) + u"ab" + spaces(20) + u"c\r\n";
    EXPECT_EQ(exportTexts(20, 3, texts), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(table));
    EXPECT_EQ(calls.size(), 2u);

    // One text longer than the buffer, characters outside the Basic
    // Multilingual Plane among its own, after a short one.
    std::wstring longText;
    std::u16string longUnits;
    for (int i = 0; i < 50000; ++i) {
        // Appended as a string, not a character, because the supplementary character is two
        // wchar_t units on Windows and one elsewhere. The text ends up as 45,000 single units and
        // 5,000 pairs, 55,000 units in all.
        longText += i % 10 == 0 ? L"\U0001F600" : L"k";
        longUnits += i % 10 == 0 ? u"\U0001F600" : u"k";
    }
    // Width 3 gives fields of 4 units; the first text takes 2 of them, which leaves the two spaces
    // expected below.
    EXPECT_EQ(exportTexts(3, 2, {L"\U0001F600", longText.c_str()}), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(u"  \U0001F600" + longUnits + u"\r\n"));
}

// Texts of 1 to 20 characters, each with one character of another kind at
// each place in turn: above U+007F, with the top bit of its unit set, the last
// of the Basic Multilingual Plane, and one beyond it. Each is encoded as UTF-16
// and padded by the units it takes.
TEST_F(NotepadOperTest, EveryLengthAndPlaceOfAnotherCharacterIsEncodedAsUtf16) {
    // The same character in both encodings: wide for the input, UTF-16 for the expected bytes.
    struct Other {
        const wchar_t* wide;
        const char16_t* units;
    };
    const std::vector<Other> others = {{L"\u00E9", u"\u00E9"},
                                       {L"\u8000", u"\u8000"},
                                       {L"\uFFFF", u"\uFFFF"},
                                       {L"\U0001F600", u"\U0001F600"}};
    // The size of the whole field in units, so the export below is given one less as its width.
    const int column = 10;
    std::vector<std::wstring> texts;
    std::u16string table;
    for (int length = 1; length <= 20; ++length) {
        for (const Other& other : others) {
            // The letters-only text does not depend on the other character, so it comes up once
            // for each of the four.
            for (int place = -1; place < length; ++place) {  // -1: letters only
                std::wstring text;
                std::u16string units;
                for (int i = 0; i < length; ++i) {
                    // The first letter moves on with the length, so texts of neighbouring lengths
                    // do not start alike and a mix-up between lines would show.
                    const char letter = static_cast<char>('a' + (length + i) % 26);
                    text += i == place ? std::wstring(other.wide) : std::wstring(1, letter);
                    units += i == place ? std::u16string(other.units) : std::u16string(1, letter);
                }
                texts.push_back(text);
                // Padding counts units, not characters: ten characters with a supplementary one
                // among them are 11 units and already overfill the field of 10. The clamp keeps
                // that -1 from reaching spaces().
                table +=
                    spaces(std::max(0, column - static_cast<int>(units.size()))) + units + u"\r\n";
            }
        }
    }
    std::vector<const wchar_t*> pointers;
    // Pointers are taken only once the list is complete. Growing the vector may move its strings,
    // and a short string keeps its characters inside the object, so earlier pointers would dangle.
    for (const std::wstring& text : texts) pointers.push_back(text.c_str());
    EXPECT_EQ(exportTexts(column - 1, 1, pointers), 1);
    EXPECT_EQ(TempFolder::read(target()), littleEndian(table));
}

// Texts of every length around the places where the writer changes how it
// goes (4, 8 and 16 characters, the width of a field), with blanks to trim
// and characters of other kinds among them, in rows of 1 to 7 fields of many
// widths, so that each kind of text stands at each place in a line. Each
// table is what a plain model of the format gives: each text trimmed, then
// right-aligned in width + 1 units.
TEST_F(NotepadOperTest, MixedTextsInEveryWidthAndRowLengthGiveThePlainTable) {
    // The untrimmed text in both encodings; the model below trims the UTF-16 one itself, while the
    // exporter gets the wide one with its blanks.
    struct Sample {
        const wchar_t* wide;
        const char16_t* units;
    };
    const std::vector<Sample> samples = {
        {L"", u""},
        {L" ", u" "},
        {L"a", u"a"},
        {L"ab", u"ab"},
        {L"abc", u"abc"},
        {L"abcd", u"abcd"},
        {L" abcd ", u" abcd "},
        {L"\tab\t", u"\tab\t"},
        {L"ab ", u"ab "},
        {L" abcdef", u" abcdef"},
        {L"abcdefghijk\r\n", u"abcdefghijk\r\n"},
        {L"a b", u"a b"},
        {L"abcdefg", u"abcdefg"},
        {L"abcdefgh", u"abcdefgh"},
        {L"abcdefghi", u"abcdefghi"},
        {L"-12.5e+07", u"-12.5e+07"},
        {L"abcdefghijklmnop", u"abcdefghijklmnop"},
        {L"abcdefghijklmnopq", u"abcdefghijklmnopq"},
        {L"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqrstuvwxyz"},
        {L"\u00E9t\u00E9", u"\u00E9t\u00E9"},
        {L"\u8000\uFFFFxyz", u"\u8000\uFFFFxyz"},
        {L"\U0001F600", u"\U0001F600"},
        {L"ab\U0001F600cd", u"ab\U0001F600cd"},
        {L"abcdefg\U0001F600", u"abcdefg\U0001F600"},
        {L"  \U0001F600abcdefghijk  ", u"  \U0001F600abcdefghijk  "},
    };
    const auto isBlank = [](char16_t unit) { return std::iswspace(unit) != 0; };
    for (int width : {-2, 0, 1, 2, 3, 4, 6, 7, 8, 9, 15, 16, 17, 20, 300, 100000}) {
        for (int nCols : {1, 2, 3, 5, 7}) {
            // A different order for each table, and a last line left short.
            const size_t count = samples.size() - 1;
            // There are 24 texts. Rows of 5 therefore end with a line of 4 texts and one empty
            // field, rows of 7 with one of 3 texts and four empty fields, and the other row
            // lengths come out even.
            const size_t cols = static_cast<size_t>(nCols);
            std::vector<const wchar_t*> texts;
            std::u16string table;
            for (size_t first = 0; first < count; first += cols) {
                for (size_t i = first; i < first + cols; ++i) {
                    // The offset must not be negative, since it is cast to an unsigned size: the
                    // lowest width is -2, hence the + 2. A new lower width in the list above needs
                    // a larger constant here.
                    const Sample& sample =
                        samples[(i * 5 + static_cast<size_t>(width + 2 + nCols)) % samples.size()];
                    std::u16string units = i < count ? sample.units : u"";
                    // Places past the last text are left out of the input but stay in the model as
                    // empty fields, so the exporter has to complete the line by itself.
                    if (i < count) texts.push_back(sample.wide);
                    while (!units.empty() && isBlank(units.back())) units.pop_back();
                    // Trims only the two ends; the space inside "a b" stays and counts towards the
                    // width.
                    units.erase(units.begin(),
                                std::find_if_not(units.begin(), units.end(), isBlank));
                    // For example, width 8 and "abcdefg" give 9 - 7 = 2 spaces, while width -2
                    // gives a negative number, clamped to none.
                    table +=
                        spaces(std::max(0, width + 1 - static_cast<int>(units.size()))) + units;
                }
                table += u"\r\n";
            }
            EXPECT_EQ(exportTexts(width, nCols, texts), 1);
            EXPECT_EQ(TempFolder::read(target()), littleEndian(table))
                << "width " << width << ", " << nCols << " to a line";
        }
    }
}

// Two fields of 21 units and the line end make 44 units, or 88 bytes. Only the path is set here,
// so the count also rests on the default width of 20.
TEST_F(NotepadOperTest, DefaultsGiveEightyEightBytesForTwoShortTexts) {
    CStringArray values = arrayOf({L"x", L"yz"});
    exporter.SetExportFile(pathOf("out.txt").c_str());
    EXPECT_EQ(exporter.m_nWidth, 20);
    EXPECT_EQ(exporter.ExportToNotepad(2, values), 1);
    EXPECT_EQ(TempFolder::read(target()).size(), 88u);
}

// The new table is 88 bytes against 1,000 old ones, so a file overwritten without being cut short
// would show leftover bytes.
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
    // Nothing but the target may be in the folder at the time of the call: the temporary file must
    // have been renamed before the shell is asked.
    EXPECT_EQ(call.folderNames, std::set<std::string>{"out.txt"});
    EXPECT_FALSE(call.fileStillOpen);
}

// A result of 32 or less is how ShellExecute reports failure. The export still returns 1, because
// its result speaks for the file and not for the opener.
TEST_F(NotepadOperTest, FailingShellIsNotDetected) {
    openerResult = SE_ERR_NOASSOC;
    EXPECT_EQ(exportTexts(2, 1, {L"a"}), 1);
    EXPECT_EQ(calls.size(), 1u);
}

// Covers both ways to have no path: one never set and one set to an empty text. Neither throws nor
// reaches the shell.
TEST_F(NotepadOperTest, EmptyPathWritesNothing) {
    CStringArray values = arrayOf({L"a"});
    EXPECT_EQ(exporter.ExportToNotepad(1, values), 0);
    exporter.SetExportPara(20, L"");
    EXPECT_EQ(exporter.ExportToNotepad(1, values), 0);
    EXPECT_TRUE(calls.empty());
    // This name is relative, so the check looks in the process's current directory and not in the
    // test's folder.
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

// Such targets are refused with a 0 and no exception. The comparison of names also proves that a
// missing parent folder is not created on the way.
TEST_P(NotepadUnwritableTest, ReturnsZeroAndLeavesEverythingAsItWas) {
    const Unwritable& c = GetParam();
    // Gives the folder that serves as a target some content of its own, so that its loss would be
    // noticed.
    std::filesystem::create_directories(folder / "folder/inside");
    std::filesystem::path path = c.path[0] == '/' ? std::filesystem::path(c.path) : folder / c.path;
    // Must be taken after the folders above are made, or the comparison after the export would
    // fail on them.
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

// A fault to inject and what must come of it: the nth pass through the named site fails with
// osError, which the caller must see as a CFileException with the given cause.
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
    // The table is 16,000 lines of 88 bytes, 1,408,000 in all against 1,048,576 for 1 MiB. A
    // second write is therefore certain, and the case that fails the second one cannot pass by
    // without its fault.
    FaultSites::failAt(c.site, c.nth, FaultSites::Mode::once, c.osError);
    // Longer than the largest buffer (1 MiB), so it takes more than one write.
    EXPECT_EQ(fileErrorCause([&] { exportTexts(20, 2, std::vector<const wchar_t*>(32000, L"x")); }),
              c.cause);
    EXPECT_EQ(TempFolder::read(target()), "old content");
    EXPECT_EQ(folder.names(), std::set<std::string>{"out.txt"});
    EXPECT_TRUE(calls.empty());
}

// The cases follow a replacement through its steps: writing, closing, renaming. The old file must
// outlast a failure at each, and the half-made new one must be removed.
INSTANTIATE_TEST_SUITE_P(Failures, NotepadFailureTest,
                         ::testing::Values(FileFailure{"FirstWrite", "file.replace.write", 1,
                                                       ERROR_DISK_FULL, CFileException::diskFull},
                                           FileFailure{"LaterWrite", "file.replace.write", 2,
                                                       ERROR_IO_DEVICE, CFileException::hardIO},
                                           FileFailure{"Close", "file.replace.close", 1,
                                                       ERROR_IO_DEVICE, CFileException::hardIO},
                                           FileFailure{"Rename", "file.replace.rename", 1,
                                                       ERROR_ACCESS_DENIED,
                                                       CFileException::accessDenied}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotepadOperTest, AFileAnotherHandleHoldsOpenIsNotWritten) {
    TempFolder::write(target(), "old content");
    // The handle shares reading and writing but not deletion, and Windows needs FILE_SHARE_DELETE
    // from every open handle before another file can take this one's place. The export must report
    // 0 here and not throw.
    HANDLE held =
        CreateFileW(pathOf("out.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(exportTexts(20, 1, {L"a"}), 0);
    CloseHandle(held);
    EXPECT_EQ(TempFolder::read(target()), "old content");
    EXPECT_EQ(folder.names(), std::set<std::string>{"out.txt"});
    EXPECT_TRUE(calls.empty());
}

// With no earlier file there is nothing to fall back on, so the folder must end up empty: neither
// a partial target nor a temporary file.
TEST_F(NotepadOperTest, FailedFirstExportLeavesNoFileAtAll) {
    FaultSites::failAt("file.replace.write", 1, FaultSites::Mode::once, ERROR_DISK_FULL);
    EXPECT_EQ(fileErrorCause([&] { exportTexts(2, 1, {L"a"}); }), CFileException::diskFull);
    EXPECT_TRUE(folder.names().empty());
}

// One name in two encodings: wide for the exporter, UTF-8 for comparing with the folder's listing.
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
    // The empty name makes the folder's path end in a separator, so the wide name can be appended
    // exactly as given.
    std::wstring path = pathOf("") + c.file;
    exporter.SetExportPara(2, path.c_str());
    EXPECT_EQ(exporter.ExportToNotepad(1, values), 1);
    EXPECT_EQ(folder.names(), std::set<std::string>{c.onDisk});
    // u8path is needed because the name is UTF-8 by definition, while a plain narrow string would
    // be read in the system's code page on Windows.
    EXPECT_EQ(TempFolder::read(folder.path() / std::filesystem::u8path(c.onDisk)),
              littleEndian(u"  a\r\n"));
    ASSERT_EQ(calls.size(), 1u);
    // The shell must get the path unchanged, without quotes or escapes, even for names full of
    // characters that a command line would interpret.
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
    // Replaces the path alone; the width of -4 from the call before stays, and is kept as given,
    // not raised to 0. Both kinds of copy must carry this state.
    exporter.SetExportFile(L"b.txt");
    NotepadOper copy(exporter);
    EXPECT_EQ(copy.m_nWidth, -4);
    EXPECT_STREQ(copy.m_strExportFile, L"b.txt");
    NotepadOper assigned;
    assigned = copy;
    EXPECT_EQ(assigned.m_nWidth, -4);
    EXPECT_STREQ(assigned.m_strExportFile, L"b.txt");
}

TEST_F(NotepadOperTest, AFileNamedWithoutItsFolderIsExportedAgainOverItself) {
    std::filesystem::path before = std::filesystem::current_path();
    // The current directory belongs to the whole process. It is put back before the checks, as
    // other tests rely on it and Windows does not remove a folder that is a current directory.
    std::filesystem::current_path(folder.path());
    exporter.SetExportPara(2, L"x.txt");
    CStringArray first = arrayOf({L"a", L"b"});
    CStringArray second = arrayOf({L"c"});
    // Braces guarantee evaluation from left to right, so the second export really runs over the
    // file of the first. The shorter second table must be all that is left.
    const int results[] = {exporter.ExportToNotepad(1, first), exporter.ExportToNotepad(1, second)};
    std::filesystem::current_path(before);
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 1);
    EXPECT_EQ(TempFolder::read(folder / "x.txt"), littleEndian(u"  c\r\n"));
    EXPECT_EQ(folder.names(), std::set<std::string>{"x.txt"});
}

#ifndef _WIN32

// The file is replaced as every save replaces one; its rules are tested
// where they live (FileReplaceTest). Here: that the export goes through them,
// and what it makes of their results.

struct stat statusOf(const std::string& path) {
    // lstat describes a link itself, not what it points to. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value; on failure the zeroed status is
    // returned.
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

TEST_F(NotepadOperTest, ASymbolicLinkIsFollowedToTheFileItNames) {
    std::filesystem::create_directory(folder / "real");
    TempFolder::write(folder / "real" / "data.txt", "old");
    // Set explicitly so that the mode does not depend on the umask; the new content must come with
    // the old file's permissions, not with those of a fresh one.
    ASSERT_EQ(::chmod((folder / "real" / "data.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("real/data.txt", target());
    EXPECT_EQ(exportTexts(2, 1, {L"a"}), 1);
    EXPECT_TRUE(S_ISLNK(statusOf(target()).st_mode)) << "the link was replaced";
    EXPECT_EQ(TempFolder::read(folder / "real" / "data.txt"), littleEndian(u"  a\r\n"));
    EXPECT_EQ(statusOf((folder / "real" / "data.txt").string()).st_mode & 07777, 0600u);
    EXPECT_EQ(std::filesystem::read_symlink(target()), "real/data.txt");
    ASSERT_EQ(calls.size(), 1u);
    // The shell is given the file the link leads to, not the link.
    EXPECT_EQ(narrow(calls[0].file), (folder / "real" / "data.txt").string());
}

TEST_F(NotepadOperTest, AFileSystemThatFillsUpKeepsTheOldFileAndNamesTheTarget) {
    std::filesystem::path small = folder / "small";
    std::filesystem::create_directory(small);
    Mount tmpfs("cadutil-small", small.string(), "tmpfs", 0, "size=64k");
    // Mounting needs privileges that many test environments lack, so a refusal skips the test and
    // does not fail it.
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
    std::filesystem::path out = small / "out.txt";
    TempFolder::write(out, "old content");
    exporter.SetExportPara(20, out.wstring().c_str());
    // 4,000 lines of 88 bytes are 352,000 bytes, over five times the 65,536 that the file system
    // holds, so the export must run out of space.
    CStringArray values = arrayOf(std::vector<const wchar_t*>(8000, L"x"));  // 336 kB of table
    std::wstring message;
    try {
        exporter.ExportToNotepad(2, values);
        ADD_FAILURE() << "no error although the file system is full";
    } catch (CFileException* error) {
        EXPECT_EQ(error->m_cause, CFileException::diskFull);
        wchar_t text[512];
        error->GetErrorMessage(text, 512);
        // Copied so that the text can be checked after the exception object has been deleted.
        message = text;
        // The class library throws exceptions by pointer, so the handler has to release them
        // through Delete().
        error->Delete();
    }
    // The user must read about the file they asked for, so the message has to hold the target's
    // path and not that of the temporary file.
    EXPECT_NE(message.find(out.wstring()), std::wstring::npos) << narrow(message);
    EXPECT_EQ(message.find(L".tmp"), std::wstring::npos) << narrow(message);
    EXPECT_EQ(TempFolder::read(out), "old content");
    EXPECT_EQ(std::filesystem::directory_iterator(small)->path().filename(), "out.txt");
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotepadOperTest, TheOpenerGetsTheAbsolutePathOfARelativeName) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // A relative name that looks like a mail address link. Handed over as it is, the shell could
    // take it for one; as an absolute path it can only be a file. Windows does not allow the colon
    // in a file name.
    exporter.SetExportPara(2, L"mailto:x.txt");
    CStringArray values = arrayOf({L"a"});
    int result = exporter.ExportToNotepad(1, values);
    std::filesystem::current_path(before);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, (folder / "mailto:x.txt").wstring());
    EXPECT_EQ(TempFolder::read(folder / "mailto:x.txt"), littleEndian(u"  a\r\n"));
}

// Every allocation of an export whose buffer grows fails in turn, once and
// from then on (the module's operator new is this program's here, not on
// Windows), into a file that is replaced and into one written in place (it
// has another name). The export completes and opens the file, or throws the
// class library's out-of-memory exception; the file holds its old content or
// the whole table, and opened means whole. No new file is left beside it.
TEST_F(NotepadOperTest, EveryAllocationOfAnExportFailsInTurn) {
    // Texts longer than their fields: the table (248,000 units) outgrows the
    // buffer made for it three times.
    const wchar_t* text = L"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    // Each text is 30 units against a field of 3, so nothing is padded, and a line is 2 x 30 + 2 =
    // 62 units, which makes 248,000 for 4,000 lines.
    const std::vector<const wchar_t*> texts(8000, text);
    std::u16string field(30, u'x');
    std::u16string line = field + field + u"\r\n";
    std::u16string units;
    for (int i = 0; i < 4000; ++i) units += line;
    const std::string table = littleEndian(units);
    int opened = 0;
    // Takes the place of the fixture's recorder, whose strings and file reads would allocate
    // inside the measured run.
    ShellExecuteHook::setRecorder([&opened](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
        ++opened;  // allocates nothing, so that only the export's allocations count
        return reinterpret_cast<HINSTANCE>(42);
    });
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "replaced");
        TempFolder::write(target(), "old");
        std::set<std::string> names{"out.txt"};
        if (inPlace) {
            // A second name for the same file: a rename over the target would part the two names,
            // so the file has to be written in place.
            std::filesystem::create_hard_link(target(), folder / "other.txt");
            names.insert("other.txt");
        }
        long points = fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
            // An earlier round may have left the whole table, so each round starts again from the
            // old content.
            TempFolder::write(target(), "old");
            opened = 0;
            // Input and settings are prepared outside point.run, so that their allocations are not
            // among those made to fail.
            CStringArray values = arrayOf(texts);
            exporter.SetExportPara(2, pathOf("out.txt").c_str());
            // Stays -1 when the export throws, which keeps an exception apart from the export's
            // own results. A 0 is then rejected below, since running out of memory must not look
            // like an unwritable path.
            int result = -1;
            try {
                result = point.run([&] { return exporter.ExportToNotepad(2, values); });
            } catch (CMemoryException* error) {
                error->Delete();
            }
            const std::string content = TempFolder::read(target());
            // The whole table is accepted after an exception too, as the failed allocation may
            // come after the file was finished. A partial table is accepted in neither case.
            EXPECT_TRUE(content == "old" || content == table);
            EXPECT_EQ(opened, result == 1 ? 1 : 0);
            if (opened == 1) {
                EXPECT_EQ(content, table);
            }
            EXPECT_TRUE(result == 1 || result == -1) << "result " << result;
            // A round in which no allocation was made to fail has no excuse and must succeed.
            if (!point.faulted()) {
                EXPECT_EQ(result, 1);
            }
            EXPECT_EQ(folder.names(), names);
        });
        // Guards against a walk that met no allocation at all, which would pass every check
        // without testing anything.
        EXPECT_GT(points, 0);
        // In the first round this file does not exist; remove then just returns false.
        std::filesystem::remove(folder / "other.txt");
    }
}

#else
// The conditions of these tests (symbolic links, a mount, this program's
// operator new) are POSIX ones.
TEST(NotepadIdentityTest, SkippedOnWindows) {
    // Reports the left-out tests as skipped on Windows, so that their absence shows in the
    // results.
    GTEST_SKIP() << "file-system conditions of POSIX only";
}
#endif

}  // namespace
