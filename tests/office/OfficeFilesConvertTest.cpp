#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CExcelOper.h"
#include "COleDispatchDriver.h"
#include "CWord9_F.h"
#include "ComRuntime.h"
#include "ExcelServer.h"
#include "LibreOffice.h"
#include "MessageBoxRecorder.h"
#include "PythonCheck.h"
#include "TempFolder.h"
#include "WordFiles.h"
#include "WordServer.h"
#include "com_ptr.h"

// The documents the exports save, opened by the office suite run headless:
// each converts to PDF and to CSV without an error, and holds the cells.

namespace {

// CSV as the spreadsheet writes it: comma, double quote, UTF-8; for a
// workbook also every text cell quoted (a number would not be) and every
// sheet into a file of its own (<name>-<sheet>.csv).
const char* const csvEverySheet =
    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1";
const char* const csvOneSheet = "csv:Text - txt - csv (StarCalc):44,34,76,1";

// Fails the test, naming the text, for each text that the PDF does not show.
void expectPdfShows(const TempFolder& folder, const std::string& pdf,
                    const std::vector<std::string>& shown) {
    bool ok = false;
    const std::string text = pdfText(folder, pdf, ok);
    ASSERT_TRUE(ok) << text;
    for (const std::string& item : shown) EXPECT_NE(text.find(item), std::string::npos) << item;
}

class OfficeFilesConvertTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "LibreOffice cannot be installed for the Windows build, whose tests run "
                        "under Wine (and that build saves no office files)";
#endif
        CoInitialize(nullptr);
    }
    void TearDown() override {
#ifndef _WIN32
        CoUninitialize();
#endif
    }

    // Converts a file into the folder's "out", where the result is named after
    // it, and returns the result's path. The suite exits with 0 even when it
    // cannot load the file, and says so.
    std::string convert(const std::string& input, const std::string& format,
                        const std::string& result, const std::string& inputFilter = "") {
        bool ok = false;
        const std::string said = convertWithLibreOffice(folder, input, format, ok, inputFilter);
        EXPECT_TRUE(ok) << said << "(tools/setup.sh installs LibreOffice)";
        EXPECT_EQ(said.find("Error"), std::string::npos) << said;
        const std::string path = (folder / "out" / result).string();
        EXPECT_TRUE(std::filesystem::exists(path)) << said;
        return path;
    }

    TempFolder folder;
};

// A template with text around a bordered table.
const char* const makeTemplate = R"(
import sys, docx
document = docx.Document()
document.add_heading("Parts", 1)
document.add_paragraph("Before the table.")
table = document.add_table(rows=3, cols=3)
table.style = "Table Grid"
for row, texts in enumerate([["Part", "Material", "Count"], ["{P1}", "", ""], ["Total", "", "{T}"]]):
    for column, text in enumerate(texts):
        table.cell(row, column).text = text
document.add_paragraph("After the table.")
document.save(sys.argv[1])
)";

TEST_F(OfficeFilesConvertTest, AFilledDocumentConvertsToPdfAndItsTableToCsv) {
    const std::string templatePath = (folder / "template.docx").string();
    const std::string saved = (folder / "parts.docx").string();
    bool ok = false;
    const std::string made = runPython(folder, makeTemplate, {templatePath}, ok);
    ASSERT_TRUE(ok) << made;

    WordServer::reset();
    WordServer::install();
    {
        CWord9_F word;
        ASSERT_TRUE(word.Init(false));
        com_ptr<IDispatch> document = newDocumentFrom(word, templatePath);
        ASSERT_TRUE(document);
        com_ptr<IDispatch> table;
        table.attach(word.GetTable(document.get(), 1));
        ASSERT_TRUE(table);
        ASSERT_TRUE(word.NewRows(table.get(), 1));
        ASSERT_TRUE(word.SetDataToRow(table.get(), 3, 1, texts({L"Nut, \"M8\"", L"Brass", L"6"})));
        ASSERT_TRUE(word.SetDataToCol(table.get(), 2, 2, texts({L"Gr\u00F6\u00DFe \u20AC"})));
        CMapStringToString keys;
        keys.SetAt(L"{P1}", L"Bolt\rlong");
        keys.SetAt(L"{T}", L"30");
        ASSERT_TRUE(word.SetDataToTable(table.get(), keys));
        ASSERT_EQ(saveDocumentAs(document.get(), saved), S_OK);
    }
    WordServer::reset();

    const std::string pdf = convert(saved, "pdf", "parts.pdf");
    expectPdfShows(folder, pdf,
                   {"Before the table.", "Part", "Material", "Count", "Bolt", "long",
                    "Gr\xC3\xB6\xC3\x9F"
                    "e \xE2\x82\xAC",
                    "Nut, \"M8\"", "Brass", "30", "After the table."});

    // The word processor writes no CSV: its HTML holds the table, and the
    // spreadsheet reads that HTML and writes the CSV, a paragraph to a row.
    const std::string html = convert(saved, "html", "parts.html");
    const std::string csv = convert(html, csvOneSheet, "parts.csv", "HTML (StarCalc)");
    EXPECT_EQ(TempFolder::read(csv),
              "\"Parts\",,\n"
              "\"Before the table.\",,\n"
              "\"Part\",\"Material\",\"Count\"\n"
              "\"Bolt\nlong\",\"Gr\xC3\xB6\xC3\x9F"
              "e \xE2\x82\xAC\",\n"
              "\"Nut, \"\"M8\"\"\",\"Brass\",6\n"
              "\"Total\",,30\n"
              "\"After the table.\",,\n");
}

TEST_F(OfficeFilesConvertTest, AnExportedWorkbookConvertsToPdfAndEverySheetToCsv) {
    MessageBoxRecorder boxes;
    ExcelServer::reset();
    ExcelServer::install();
    const std::string path = (folder / "parts.xlsx").string();
    {
        CExcelOper excel;
        ASSERT_EQ(excel.InitExcel(), 1);
        ASSERT_EQ(excel.AddWorkBook(), 1);
        CStringArray values = texts({L"Part", L"Material", L"Count", L"Nut, \"M8\"", L"Brass",
                                     L"007", L"Gr\u00F6\u00DFe \u20AC", L"", L"6"});
        excel.WriteToExcel(3, values);
        IDispatch* active = nullptr;
        excel.m_app.GetProperty(0x134, VT_DISPATCH, &active);  // Application.ActiveWorkbook
        ASSERT_NE(active, nullptr);
        COleDispatchDriver book(active);
        static const BYTE fileName[] = VTS_BSTR;
        const std::wstring name(path.begin(), path.end());
        book.InvokeHelper(0x11C, DISPATCH_METHOD, VT_EMPTY, nullptr, fileName, name.c_str());
    }
    ExcelServer::reset();

    const std::string pdf = convert(path, "pdf", "parts.pdf");
    expectPdfShows(folder, pdf,
                   {"Part", "Material", "Count", "Nut, \"M8\"", "Brass", "007",
                    "Gr\xC3\xB6\xC3\x9F"
                    "e \xE2\x82\xAC"});

    // Every cell is text: "007" keeps its zeros and is quoted as text is.
    const std::string first = convert(path, csvEverySheet, "parts-Sheet1.csv");
    EXPECT_EQ(TempFolder::read(first),
              "\"Part\",\"Material\",\"Count\"\n"
              "\"Nut, \"\"M8\"\"\",\"Brass\",\"007\"\n"
              "\"Gr\xC3\xB6\xC3\x9F"
              "e \xE2\x82\xAC\",,\"6\"\n");
    const std::string second = (folder / "out" / "parts-Sheet2.csv").string();
    ASSERT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(TempFolder::read(second), "\n");  // an empty sheet: one empty line
    EXPECT_TRUE(boxes.texts().empty());
}

}  // namespace
