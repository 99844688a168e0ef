#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Mount.h"
#include "ScopedEnvironment.h"
#endif

#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "ComRuntime.h"
#include "ExcelServer.h"
#include "ExcelStandIn.h"
#include "IDispatch.h"
#include "InvokeMember.h"
#include "PythonCheck.h"
#include "ServerProgramCheck.h"
#include "TempFolder.h"
#include "com_ptr.h"
#include "unique_variant.h"

namespace {

const auto* const ended = ::testing::AddGlobalTestEnvironment(
    new ServerProgramCheck("the spreadsheet", ExcelStandIn::stop));

// SysAllocString makes a copy, so value may be a temporary that dies right after the call. The
// caller owns the string and hands the result to a unique_variant.
VARIANT text(const wchar_t* value) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(value);
    return v;
}

VARIANT number(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Workbook.SaveAs; report holds the exception raised, freed by the caller.
HRESULT saveAs(IDispatch* book, const std::string& path, EXCEPINFO& report) {
    // Widens the path one char at a time, which is right for ASCII paths only. The temporary wide
    // string lives until the end of this statement, long enough for text() to copy it.
    const unique_variant name(text(std::wstring(path.begin(), path.end()).c_str()));
    unique_variant ignored;
    return invokeMember(book, 0x11C, DISPATCH_METHOD, &name.get(), ignored.put(), &report);
}

class ExcelServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitialize(nullptr);
        connect(1);
    }
    void TearDown() override {
        application.reset();
        ExcelStandIn::reset();
        CoUninitialize();
        EXPECT_EQ(ExcelStandIn::control().references(), 0);
    }

    // Starts a server with openWorkbooks workbooks and takes its application
    // from the running-object table.
    void connect(int openWorkbooks) {
        application.reset();
        ExcelStandIn::reset();
        ExcelStandIn::install();
        ExcelStandIn::launch(openWorkbooks);
        com_ptr<IUnknown> running;
        ASSERT_EQ(GetActiveObject(ExcelServer::clsid, nullptr, running.put()), S_OK);
        ASSERT_EQ(running.query(IID_IDispatch, application), S_OK);
    }

    // Null when the server does not answer S_OK. The lookup goes through the application and not
    // through a workbook, so it finds the sheets of the active workbook.
    com_ptr<IDispatch> sheet(const wchar_t* name) {
        const unique_variant argument(text(name));
        unique_variant result;
        com_ptr<IDispatch> found;
        if (invokeMember(application.get(), 0x1EE, DISPATCH_PROPERTYGET, &argument.get(),
                         result.put()) == S_OK)
            found = com_ptr<IDispatch>(result.get().pdispVal);
        return found;
    }

    // A new workbook, made active.
    com_ptr<IDispatch> addWorkbook() {
        unique_variant books;
        unique_variant book;
        com_ptr<IDispatch> made;
        // Two steps, first the collection of workbooks and then the call on it that adds one. The
        // && keeps the second from reading pdispVal when the first failed.
        if (invokeMember(application.get(), 0x23C, DISPATCH_PROPERTYGET, nullptr, books.put()) ==
                S_OK &&
            invokeMember(books.get().pdispVal, 0xB5, DISPATCH_METHOD, nullptr, book.put()) == S_OK)
            made = com_ptr<IDispatch>(book.get().pdispVal);
        return made;
    }

    HRESULT put(const wchar_t* sheetName, const wchar_t* address, const wchar_t* value) {
        com_ptr<IDispatch> found = sheet(sheetName);
        // This status comes from the helper and not from the server: it stands for any failed
        // sheet lookup. Later failures are handed on as the server gave them.
        if (!found) return DISP_E_BADINDEX;
        const unique_variant where(text(address));
        unique_variant range;
        // Goes from the sheet to the range at address, then sets the range's value. The variant
        // range holds the object until the function returns, so the pointer passed on below stays
        // valid.
        const HRESULT got =
            invokeMember(found.get(), 0xC5, DISPATCH_PROPERTYGET, &where.get(), range.put());
        if (got != S_OK) return got;
        const unique_variant content(text(value));
        unique_variant ignored;
        return invokeMember(range.get().pdispVal, 0x6, DISPATCH_PROPERTYPUT, &content.get(),
                            ignored.put());
    }

    // Fills the first sheet of the active workbook with 4000 rows of texts
    // that compress badly, so that its file takes more than 64 KiB.
    static void fillWithTextsThatCompressBadly() {
        ExcelWorksheet& first = *ExcelStandIn::activeWorkbook()->sheets[0];
        std::mt19937 random(7);
        for (long row = 1; row <= 4000; ++row) {
            std::wstring text;
            for (int i = 0; i < 40; ++i) text += static_cast<wchar_t>(L'!' + random() % 90);
            first.put(row, 1, text.data(), text.size());
        }
    }

    com_ptr<IDispatch> application;
};

// Lists every sheet by name and every cell that holds a value, with its type.
const char* const listCells = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print("sheet", sheet.title)
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                print(cell.coordinate, cell.data_type, cell.value)
)";

// Checks with EXPECT and not ASSERT, so the strings are freed even when a check fails. Clearing
// report at the end keeps a second use from freeing them again.
void expectExcelError(HRESULT result, EXCEPINFO& report) {
    EXPECT_EQ(result, DISP_E_EXCEPTION);
    EXPECT_EQ(report.scode, static_cast<SCODE>(0x800A03EC));
    EXPECT_NE(report.bstrDescription, nullptr);
    SysFreeString(report.bstrSource);
    SysFreeString(report.bstrDescription);
    report = {};
}

// Saves book at path, alone in folder, and lists what openpyxl reads in the
// file. Null in a build without the file format, where the save must raise
// the spreadsheet's error: the test is then skipped, and unseen says what it
// cannot check.
std::optional<std::string> saveAndList(IDispatch* book, const TempFolder& folder,
                                       const std::string& path, const char* unseen) {
    EXCEPINFO report = {};
    const HRESULT saved = saveAs(book, path, report);
    if (!CADUTIL_OFFICE_FILES) {
        expectExcelError(saved, report);
        // GTEST_SKIP returns from this lambda only, so the calling test goes on running. The empty
        // optional returned below is what tells it to stop.
        [unseen] {  // a skip leaves a function that returns nothing
            GTEST_SKIP() << "this build has no spreadsheet file format (libxlsxwriter is not "
                            "part of the Windows build): "
                         << unseen;
        }();
        return std::nullopt;
    }
    EXPECT_EQ(saved, S_OK);
    const std::string name = std::filesystem::path(path).filename().string();
    // Compares the whole folder, so a temporary file left beside the saved one fails the test. The
    // folder must therefore hold nothing but the file at path.
    EXPECT_EQ(folder.names(), (std::set<std::string>{name}));
    bool ok = false;
    std::string listed = runPython(folder, listCells, {path}, ok);
    EXPECT_TRUE(ok) << listed;
    return listed;
}

TEST_F(ExcelServerTest, AnswersOnlyItsMembersKindsAndArgumentTypes) {
    const unique_variant one(number(1));
    const unique_variant word(text(L"1"));
    unique_variant result;
    // One call for each row. The text "1" is refused where the number 1 is taken, so nothing is
    // converted. Setting 0x134 without a value answers that the member is not found, not that the
    // count is wrong: the kind of call is judged before the number of arguments.
    const struct {
        DISPID id;
        WORD kind;
        const VARIANT* argument;
        HRESULT expected;
    } cases[] = {
        {0x22E, DISPATCH_PROPERTYPUT, &one.get(), S_OK},
        {0x22E, DISPATCH_PROPERTYPUT, &word.get(), DISP_E_TYPEMISMATCH},
        {0x22E, DISPATCH_PROPERTYGET, nullptr, DISP_E_MEMBERNOTFOUND},
        {0x3E1, DISPATCH_PROPERTYPUT, nullptr, DISP_E_BADPARAMCOUNT},
        {0x1EE, DISPATCH_PROPERTYGET, &one.get(), DISP_E_TYPEMISMATCH},
        {0x23C, DISPATCH_PROPERTYGET, nullptr, S_OK},
        {0x23C, DISPATCH_PROPERTYGET, &one.get(), DISP_E_BADPARAMCOUNT},
        {0x134, DISPATCH_PROPERTYGET, nullptr, S_OK},
        {0x134, DISPATCH_PROPERTYPUT, nullptr, DISP_E_MEMBERNOTFOUND},
        {0x999, DISPATCH_METHOD, nullptr, DISP_E_MEMBERNOTFOUND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(invokeMember(application.get(), c.id, c.kind, c.argument, result.put()),
                  c.expected)
            << std::hex << c.id;
}

TEST_F(ExcelServerTest, SheetsAreFoundIgnoringCaseAndAddressesMustBeA1) {
    EXPECT_TRUE(sheet(L"SHEET1"));
    EXPECT_TRUE(sheet(L"sheet3"));  // launched with the default of three sheets
    EXPECT_FALSE(sheet(L"sheet4"));
    com_ptr<IDispatch> first = sheet(L"sheet1");
    ASSERT_TRUE(first);
    // XFD1048576 is the last cell there is: X, F and D are 24, 6 and 4, so the column is 24*676 +
    // 6*26 + 4 = 16384. XFE1 and A1048577 below are one column and one row too far.
    for (const wchar_t* address : {L"A1", L"az9", L"XFD1048576"}) {
        const unique_variant argument(text(address));
        unique_variant range;
        EXPECT_EQ(
            invokeMember(first.get(), 0xC5, DISPATCH_PROPERTYGET, &argument.get(), range.put()),
            S_OK)
            << address;
    }
    // Four letters and more (a long run once overflowed the column), letters
    // beyond ASCII, and the characters next to the letters in ASCII.
    for (const wchar_t* address :
         {L"1", L"", L"A0", L"A", L"XFE1", L"A1048577", L"A1:B2", L"1A", L"AAAA1",
          L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1", L"\u00C41", L"@1", L"[1", L"`1", L"{1"}) {
        const unique_variant argument(text(address));
        unique_variant range;
        // Declared inside the loop so that each pass starts with null strings; otherwise a pass
        // that raised nothing would free the strings of the pass before.
        EXCEPINFO report = {};
        EXPECT_EQ(invokeMember(first.get(), 0xC5, DISPATCH_PROPERTYGET, &argument.get(),
                               range.put(), &report),
                  DISP_E_EXCEPTION)
            << address;
        EXPECT_EQ(report.scode, static_cast<SCODE>(0x800A03EC));
        EXPECT_NE(report.bstrDescription, nullptr);
        SysFreeString(report.bstrSource);
        SysFreeString(report.bstrDescription);
    }
}

TEST_F(ExcelServerTest, AfterQuitEveryCallAnswersDisconnected) {
    unique_variant result;
    EXPECT_EQ(invokeMember(application.get(), 0x12E, DISPATCH_METHOD, nullptr, result.put()), S_OK);
    EXPECT_FALSE(ExcelStandIn::running());
    EXPECT_EQ(invokeMember(application.get(), 0x23C, DISPATCH_PROPERTYGET, nullptr, result.put()),
              RPC_E_DISCONNECTED);
}

TEST_F(ExcelServerTest, SaveAsWritesEverySheetAndCellAsTextReplacingTheFile) {
    TempFolder folder;
    const std::string path = (folder / "export.xlsx").string();
    TempFolder::write(path, "not a workbook");  // the old file, replaced
    com_ptr<IDispatch> book = addWorkbook();
    ASSERT_TRUE(book);
    ASSERT_EQ(put(L"Sheet1", L"A1", L"Name"), S_OK);
    ASSERT_EQ(put(L"Sheet1", L"C2", L"007"), S_OK);  // text, not the number 7
    ASSERT_EQ(put(L"Sheet1", L"B2", L"gone"), S_OK);
    ASSERT_EQ(put(L"Sheet1", L"B2", L""), S_OK);  // emptied again
    // A column of two letters, in a sheet other than the first, with characters outside ASCII.
    // Sheet2 gets no cell at all and must still be listed.
    ASSERT_EQ(put(L"Sheet3", L"AA10", L"Gr\u00F6\u00DFe \u20AC"), S_OK);
    const auto listed = saveAndList(book.get(), folder, path, "every SaveAs fails");
    if (!listed) return;
    EXPECT_EQ(*listed,
              "sheet Sheet1\nA1 s Name\nC2 s 007\nsheet Sheet2\nsheet Sheet3\n"
              "AA10 s Gr\xC3\xB6\xC3\x9F"
              "e \xE2\x82\xAC\n");
}

// A text with no UTF-8 form that reads back the same: one with a NUL is saved
// up to it, one with a lone surrogate cannot be saved at all.
TEST_F(ExcelServerTest, SaveAsWritesATextUpToItsNulAndRefusesALoneSurrogate) {
    TempFolder folder;
    const std::string path = (folder / "odd.xlsx").string();
    com_ptr<IDispatch> book = addWorkbook();
    ASSERT_TRUE(book);
    ExcelWorksheet& first = *ExcelStandIn::activeWorkbook()->sheets[0];
    const std::wstring withNul(L"kept\0dropped", 12);
    first.put(1, 1, withNul.data(), withNul.size());
    const auto listed = saveAndList(book.get(), folder, path, "every SaveAs fails");
    if (!listed) return;
    EXPECT_EQ(*listed, "sheet Sheet1\nA1 s kept\nsheet Sheet2\nsheet Sheet3\n");

    const wchar_t lone[] = {static_cast<wchar_t>(0xDC00), L'x'};
    first.put(2, 1, lone, 2);
    const std::string before = TempFolder::read(path);
    EXCEPINFO report = {};
    expectExcelError(saveAs(book.get(), path, report), report);
    EXPECT_EQ(TempFolder::read(path), before);  // the earlier file stays, and nothing beside it
    for (const std::string& name : folder.names())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(ExcelServerTest, TheActiveWorkbookIsNothingUntilOneIsAddedThenTheLastAdded) {
    connect(0);
    unique_variant active;
    ASSERT_EQ(invokeMember(application.get(), 0x134, DISPATCH_PROPERTYGET, nullptr, active.put()),
              S_OK);
    EXPECT_EQ(active.get().vt, VT_DISPATCH);
    EXPECT_EQ(active.get().pdispVal, nullptr);

    ASSERT_TRUE(addWorkbook() && addWorkbook());
    ASSERT_EQ(put(L"Sheet1", L"A1", L"second"), S_OK);  // into the active workbook
    ASSERT_EQ(invokeMember(application.get(), 0x134, DISPATCH_PROPERTYGET, nullptr, active.put()),
              S_OK);
    ASSERT_EQ(active.get().vt, VT_DISPATCH);
    ASSERT_NE(active.get().pdispVal, nullptr);
    TempFolder folder;
    const std::string path = (folder / "active.xlsx").string();
    const auto listed = saveAndList(active.get().pdispVal, folder, path,
                                    "which workbook was saved cannot be read back");
    if (!listed) return;
    EXPECT_EQ(*listed, "sheet Sheet1\nA1 s second\nsheet Sheet2\nsheet Sheet3\n");
}

#ifndef _WIN32
// The workbook is saved as every save replaces a file: through a symbolic
// link into the private file it names, which stays private.
TEST_F(ExcelServerTest, ASavedWorkbookKeepsWhatTheFileIs) {
    if (!CADUTIL_OFFICE_FILES) GTEST_SKIP() << "this build has no spreadsheet file format";
    TempFolder folder;
    const auto file = folder / "private.xlsx";
    TempFolder::write(file, "not a workbook");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    std::filesystem::create_symlink("private.xlsx", folder / "link.xlsx");
    com_ptr<IDispatch> book = addWorkbook();
    ASSERT_TRUE(book);
    ASSERT_EQ(put(L"Sheet1", L"A1", L"kept"), S_OK);
    EXCEPINFO report = {};
    ASSERT_EQ(saveAs(book.get(), (folder / "link.xlsx").string(), report), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.xlsx"));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"link.xlsx", "private.xlsx"}));
    bool ok = false;
    EXPECT_EQ(runPython(folder, listCells, {file.string()}, ok),
              "sheet Sheet1\nA1 s kept\nsheet Sheet2\nsheet Sheet3\n");
    EXPECT_TRUE(ok);
}

// A file system of a few pages mounted at folder/small for the length of a
// test; not mounted (why says why) where this process may not mount one.
struct SmallDisk {
    SmallDisk(const TempFolder& folder, const char* options)
        : path(folder / "small"),
          made(std::filesystem::create_directory(path)),
          tmpfs("cadutil-small", path.string(), "tmpfs", 0, options),
          why(tmpfs.mounted() ? "" : std::strerror(errno)) {}
    bool mounted() const { return tmpfs.mounted(); }

    const std::filesystem::path path;
    const bool made;  // the folder, made before the mount covers it
    Mount tmpfs;
    const std::string why;
};

// On a full disk the save fails by its result alone: the library inside the
// host prints nothing on the host's standard error, and the old file stays.
TEST_F(ExcelServerTest, SaveAsOntoAFullDiskFailsWithoutAWordOnStandardError) {
    if (!CADUTIL_OFFICE_FILES) GTEST_SKIP() << "this build has no spreadsheet file format";
    TempFolder folder;
    const SmallDisk disk(folder, "size=64k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here: " << disk.why;
    const auto& small = disk.path;
    TempFolder::write(small / "full.xlsx", "old");
    com_ptr<IDispatch> book = addWorkbook();
    ASSERT_TRUE(book);
    fillWithTextsThatCompressBadly();
    EXCEPINFO report = {};
    ::testing::internal::CaptureStderr();
    const HRESULT saved = saveAs(book.get(), (small / "full.xlsx").string(), report);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    expectExcelError(saved, report);
    EXPECT_EQ(TempFolder::read(small / "full.xlsx"), "old");
    EXPECT_EQ(std::filesystem::directory_iterator(small)->path().filename(), "full.xlsx");
}

// The library's own scratch files do not meet the disk either: with the
// temporary folder on a full disk, the save still writes the whole workbook,
// and prints nothing.
TEST_F(ExcelServerTest, SaveAsWithTheTemporaryFolderOnAFullDiskWritesTheWholeWorkbookQuietly) {
    if (!CADUTIL_OFFICE_FILES) GTEST_SKIP() << "this build has no spreadsheet file format";
    TempFolder folder;
    const SmallDisk disk(folder, "size=16k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here: " << disk.why;
    const auto& small = disk.path;
    TempFolder::write(small / "filler", std::string(16 * 1024, 'x'));
    com_ptr<IDispatch> book = addWorkbook();
    ASSERT_TRUE(book);
    fillWithTextsThatCompressBadly();
    TempFolder target;
    std::optional<std::string> listed;
    {
        const ScopedEnvironment temporary({{"TMPDIR", small.string()}, {"TMP", small.string()}});
        ::testing::internal::CaptureStderr();
        listed = saveAndList(book.get(), target, (target / "book.xlsx").string(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    ASSERT_TRUE(listed);
    EXPECT_NE(listed->find("\nA4000 s "), std::string::npos) << listed->substr(0, 200);
}
#endif

TEST_F(ExcelServerTest, SaveAsToANameThatCannotBeWrittenRaisesTheSpreadsheetsError) {
    TempFolder folder;
    TempFolder::write(folder / "kept.xlsx", "old");
    com_ptr<IDispatch> book = addWorkbook();
    ASSERT_TRUE(book);
    ASSERT_EQ(put(L"Sheet1", L"A1", L"x"), S_OK);
    // An empty name, a file in a folder that does not exist, and the folder itself. The raised
    // error is the same one a build without the file format gives, so this test needs no skip.
    for (const std::string& path :
         {std::string(), (folder / "missing" / "a.xlsx").string(), folder.path().string()}) {
        EXCEPINFO report = {};
        expectExcelError(saveAs(book.get(), path, report), report);
    }
    // The failed saves must leave no partial file behind and must not touch the file that was
    // there.
    EXPECT_EQ(folder.names(), (std::set<std::string>{"kept.xlsx"}));
    EXPECT_EQ(TempFolder::read(folder / "kept.xlsx"), "old");
}

}  // namespace
