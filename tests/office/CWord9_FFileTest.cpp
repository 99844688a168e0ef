/*
 * Takes the Word export through real document files: a Python script builds a template, the export
 * opens it as a new document, adds rows and fills cells, and a second script lists the saved copy
 * as text for a single comparison. The fixture installs WordServer before the test and requires
 * that no server reference is left after it. The order of the edits matters, because inserted rows
 * push the bold last row down and the later calls address rows by their new numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "CWord9_F.h"
#include "ComRuntime.h"
#include "PythonCheck.h"
#include "TempFolder.h"
#include "WordFiles.h"
#include "WordServer.h"
#include "com_ptr.h"

namespace {

// A template with text, a header, styles and two tables around it: a priced
// list whose last row is bold, and a table of keys with a nested table.
const char* const makeTemplate = R"(
import sys, docx
document = docx.Document()
document.sections[0].header.paragraphs[0].text = "Header text"
document.add_heading("Report", 1)
document.add_paragraph("Before the tables.")
prices = document.add_table(rows=3, cols=3)
prices.style = "Table Grid"
for row, texts in enumerate([["Item", "Qty", "Price"], ["{a}", "{b}", "x"], ["Total", "", ""]]):
    for column, text in enumerate(texts):
        prices.cell(row, column).text = text
prices.cell(2, 0).paragraphs[0].runs[0].bold = True
document.add_paragraph("Between.", style="Quote")
keys = document.add_table(rows=2, cols=2)
keys.cell(0, 0).text = "Name"
keys.cell(0, 1).text = "{value}"
keys.cell(1, 0).text = "{multi}"
keys.cell(1, 1).add_table(rows=1, cols=1).cell(0, 0).text = "inner"
document.add_paragraph("After.")
document.save(sys.argv[1])
)";

// Lists the paragraphs with their styles, the tables with their styles, rows
// and cell texts (paragraphs joined by "/"), whether the first run of each
// row is bold, the nested table, and the parts that differ from the
// template's other than the document part.
const char* const readBack = R"(
import sys, zipfile, docx
document = docx.Document(sys.argv[2])
print("header:", document.sections[0].header.paragraphs[0].text)
for paragraph in document.paragraphs:
    print("p:", paragraph.style.name, paragraph.text)
for table in document.tables:
    print("table:", table.style.name if table.style is not None else None, len(table.rows))
    for row in table.rows:
        runs = row.cells[0].paragraphs[0].runs
        print(" ", "bold" if runs and runs[0].bold else "plain",
              " | ".join(cell.text.replace("\n", "/") for cell in row.cells))
print("nested:", document.tables[1].cell(1, 1).tables[0].cell(0, 0).text)
before, after = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])
print("parts:", sorted(before.namelist()) == sorted(after.namelist()))
for name in before.namelist():
    if name != "word/document.xml" and before.read(name) != after.read(name):
        print("changed:", name)
)";

class CWord9_FFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!CADUTIL_OFFICE_FILES)
            GTEST_SKIP() << "this build has no word-processor file format (libzip and pugixml "
                            "are not part of the Windows build)";
        WordServer::reset();
        CoInitialize(nullptr);
        WordServer::install();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp has skipped, so the same condition is needed
        // here to avoid a CoUninitialize without its CoInitialize.
        if (!CADUTIL_OFFICE_FILES) return;
        WordServer::reset();
        CoUninitialize();
        // The export and the com_ptr objects are locals of the test body and already destroyed
        // here, so a count above zero means a reference was handed out or kept and not released.
        EXPECT_EQ(WordServer::control().references(), 0);
    }

    TempFolder folder;
};

TEST_F(CWord9_FFileTest, ATemplateFilledByRowColumnKeysAndNewRowsReadsBackAroundItsTables) {
    const std::string templatePath = (folder / "template.docx").string();
    const std::string savedPath = (folder / "filled.docx").string();
    bool ok = false;
    const std::string made = runPython(folder, makeTemplate, {templatePath}, ok);
    ASSERT_TRUE(ok) << made;

    CWord9_F word;
    ASSERT_TRUE(word.Init(false));
    com_ptr<IDispatch> document = newDocumentFrom(word, templatePath);
    ASSERT_TRUE(document);
    com_ptr<IDispatch> prices;
    // GetTable hands its caller a reference to release, so attach takes that one over.
    prices.attach(word.GetTable(document.get(), 1));
    com_ptr<IDispatch> keys;
    keys.attach(word.GetTable(document.get(), 2));
    ASSERT_TRUE(prices && keys);
    EXPECT_EQ(word.GetTable(document.get(), 3), nullptr);  // the nested table is not counted

    ASSERT_TRUE(word.NewRows(prices.get(), 3, 2));  // above the bold row: bold too
    ASSERT_TRUE(word.SetDataToRow(prices.get(), 3, 1, texts({L"bolt", L"4", L"0.5"})));
    ASSERT_TRUE(word.SetDataToRow(prices.get(), 4, 1, texts({L"nut", L"8"})));
    // Column 3 from row 2 down: 1.0 goes into the {a} row and 2.0 replaces the 0.5 just written
    // beside bolt, while the price of nut stays empty.
    ASSERT_TRUE(word.SetDataToCol(prices.get(), 3, 2, texts({L"1.0", L"2.0"})));
    // Total is row 5 by now and moves to row 6; the blank row put above it is bold like its
    // neighbour.
    ASSERT_TRUE(word.NewRows(prices.get(), 1));  // above the last row
    // There is no entry for {b}, so that cell must come back unchanged. The \r in the value for
    // {multi} starts a new paragraph, which the script prints as two/lines.
    CMapStringToString map;
    map.SetAt(L"{value}", L"42");
    map.SetAt(L"{multi}", L"two\rlines");
    map.SetAt(L"{a}", L"Gr\u00F6\u00DFe\tA");
    ASSERT_TRUE(word.SetDataToTable(keys.get(), map));
    ASSERT_TRUE(word.SetDataToTable(prices.get(), map));
    ASSERT_EQ(saveDocumentAs(document.get(), savedPath), S_OK);

    const std::string listed = runPython(folder, readBack, {templatePath, savedPath}, ok);
    ASSERT_TRUE(ok) << listed;
    // The first table has 3 + 2 + 1 = 6 rows. The cell around the nested table prints as a lone /
    // because it holds two empty paragraphs. A line starting with "changed:" would mean that a
    // part other than the document text had different bytes after saving.
    EXPECT_EQ(listed,
              "header: Header text\n"
              "p: Heading 1 Report\n"
              "p: Normal Before the tables.\n"
              "p: Quote Between.\n"
              "p: Normal After.\n"
              "table: Table Grid 6\n"
              "  plain Item | Qty | Price\n"
              "  plain Gr\xC3\xB6\xC3\x9F"
              "e\tA | {b} | 1.0\n"
              "  bold bolt | 4 | 2.0\n"
              "  bold nut | 8 | \n"
              "  bold  |  | \n"
              "  bold Total |  | \n"
              "table: Normal Table 2\n"
              "  plain Name | 42\n"
              "  plain two/lines | /\n"
              "nested: inner\n"
              "parts: True\n");
}

}  // namespace
