#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CWord9_F.h"
#include "ComRuntime.h"
#include "PythonCheck.h"
#include "ServerProgramCheck.h"
#include "TempFolder.h"
#include "WordFiles.h"
#include "WordStandIn.h"
#include "com_ptr.h"

namespace {

const auto* const ended = ::testing::AddGlobalTestEnvironment(
    new ServerProgramCheck("the word processor", WordStandIn::stop));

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

// Writes a package of one document part, given as its file's path, at the
// path after it: the relationship to the part and its content type only.
const char* const makePackage = R"(
import sys, zipfile
types = ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Override PartName="/word/document.xml" ContentType="application/'
    'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
relationships = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Target="word/document.xml" Type="http://schemas.openxmlformats.org/'
    'officeDocument/2006/relationships/officeDocument"/></Relationships>')
with zipfile.ZipFile(sys.argv[2], "w") as package:
    package.writestr("[Content_Types].xml", types)
    package.writestr("_rels/.rels", relationships)
    package.writestr("word/document.xml", open(sys.argv[1], encoding="utf-8").read())
)";

// Outlines the cells of every row of the first table, as python-docx
// reads it: each element but the properties, a run as its text in quotes
// (python-docx's) and the names of its properties in braces (a style's with
// its value), a bookmark with its name, a proofing mark with its kind, a
// content control showing its placeholder with a star.
const char* const outlineCells = R"(
import sys, docx
from docx.oxml.ns import qn
from docx.text.run import Run
def inner(element):
    return " ".join(outline(child) for child in element if not child.tag.endswith("Pr"))
def outline(element):
    tag = element.tag.split("}")[1]
    if tag == "r":
        properties = element.find(qn("w:rPr"))
        names = [p.tag.split("}")[1] + ("=" + p.get(qn("w:val")) if p.get(qn("w:val")) else "")
                 for p in (properties if properties is not None else [])]
        return repr(Run(element, None).text) + ("{" + ",".join(names) + "}" if names else "")
    if tag in ("bookmarkStart", "proofErr"):
        return tag + ":" + (element.get(qn("w:name")) or element.get(qn("w:type")))
    if tag == "sdt":
        placeholder = element.find(qn("w:sdtPr") + "/" + qn("w:showingPlcHdr")) is not None
        return "sdt" + ("*" if placeholder else "") + "[" + inner(element.find(qn("w:sdtContent"))) + "]"
    return tag + "[" + inner(element) + "]" if tag == "p" or len(element) else tag
for row in docx.Document(sys.argv[1]).tables[0].rows:
    print(" | ".join(inner(tc) for tc in row._tr.tc_lst))
)";

class CWord9_FFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!CADUTIL_OFFICE_FILES)
            GTEST_SKIP() << "this build has no word-processor file format (libzip and pugixml "
                            "are not part of the Windows build)";
        WordStandIn::reset();
        CoInitialize(nullptr);
        WordStandIn::install();
    }
    void TearDown() override {
        if (!CADUTIL_OFFICE_FILES) return;
        WordStandIn::reset();
        CoUninitialize();
        EXPECT_EQ(WordStandIn::control().references(), 0);
    }

    // A template whose body is the table given and an empty paragraph, made
    // into a package by the independent writer; empty when it could not be.
    std::string templateWithTable(const std::string& table) {
        const std::string part = (folder / "document.xml").string();
        TempFolder::write(part,
                          "<w:document xmlns:w='http://schemas.openxmlformats.org/"
                          "wordprocessingml/2006/main'><w:body>" +
                              table + "<w:p/></w:body></w:document>");
        const std::string templatePath = (folder / "template.docx").string();
        bool ok = false;
        const std::string made = runPython(folder, makePackage, {part, templatePath}, ok);
        EXPECT_TRUE(ok) << made;
        return ok ? templatePath : std::string();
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

// Cells as templates have them, each filled through its key: the cell's text
// as read must be the key, every mark around the text stays where it was, no
// paragraph is added, and the saved file, opened again, reads the value.
TEST_F(CWord9_FFileTest, CellsKeepTheirMarksAndControlsAroundTheTextFilledIn) {
    const struct {
        const char* cell;  // the cell's XML after its properties
        const wchar_t* key;
        const wchar_t* value;
        const char* outline;  // of the saved cell
    } cases[] = {
        {"<w:p><w:bookmarkStart w:id='0' w:name='qty'/><w:r><w:t>{qty}</w:t></w:r></w:p>"
         "<w:bookmarkEnd w:id='0'/>",
         L"{qty}", L"42", "p[bookmarkStart:qty '42'] bookmarkEnd"},
        {"<w:p><w:proofErr w:type='spellStart'/><w:r><w:t>{nme}</w:t></w:r>"
         "<w:proofErr w:type='spellEnd'/></w:p><w:proofErr w:type='gramEnd'/>",
         L"{nme}", L"Bob", "p[proofErr:spellStart 'Bob' proofErr:spellEnd] proofErr:gramEnd"},
        {"<w:p><w:bookmarkStart w:id='1' w:name='two'/><w:r><w:t>a</w:t></w:r></w:p>"
         "<w:p><w:r><w:t>b</w:t></w:r><w:bookmarkEnd w:id='1'/></w:p>",
         L"a\rb", L"one", "p[bookmarkStart:two 'one' bookmarkEnd]"},
        {"<w:p><w:bookmarkStart w:id='2' w:name='grow'/><w:r><w:rPr><w:b/></w:rPr><w:t>{g}</w:t>"
         "</w:r><w:bookmarkEnd w:id='2'/></w:p>",
         L"{g}", L"x\ry", "p[bookmarkStart:grow 'x'{b}] p['y'{b} bookmarkEnd]"},
        {"<w:p><w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>a</w:t></w:r></w:sdtContent></w:sdt>"
         "<w:r><w:rPr><w:b/></w:rPr><w:t>b</w:t></w:r></w:p><w:p/>",
         L"ab", L"x\ry", "p[sdt['x']] p['y'{b}]"},
        {"<w:sdt><w:sdtPr><w:rPr><w:b/></w:rPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>"
         "<w:p><w:r><w:rPr><w:rStyle w:val='PlaceholderText'/></w:rPr><w:t>Click here</w:t>"
         "</w:r></w:p></w:sdtContent></w:sdt>",
         L"Click here", L"filled", "sdt[p['filled'{b}]]"},
        {"<w:p><w:sdt><w:sdtPr><w:alias w:val='Part'/></w:sdtPr><w:sdtContent><w:r>"
         "<w:t>{part}</w:t></w:r></w:sdtContent></w:sdt></w:p>",
         L"{part}", L"7", "p[sdt['7']]"},
        {"<w:p><w:r><w:rPr><w:i/><w:br/></w:rPr><w:t>{br}</w:t></w:r></w:p>", L"{br}", L"no break",
         "p['no break'{i,br}]"},
    };
    std::string body;
    CMapStringToString map;
    for (const auto& c : cases) {
        body += std::string("<w:tr><w:tc><w:tcPr/>") + c.cell + "</w:tc></w:tr>";
        map.SetAt(c.key, c.value);
    }
    const std::string templatePath =
        templateWithTable("<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid>" + body + "</w:tbl>");
    ASSERT_FALSE(templatePath.empty());
    const std::string savedPath = (folder / "filled.docx").string();
    bool ok = false;

    CWord9_F word;
    ASSERT_TRUE(word.Init(false));
    com_ptr<IDispatch> document = newDocumentFrom(word, templatePath);
    ASSERT_TRUE(document);
    com_ptr<IDispatch> table;
    table.attach(word.GetTable(document.get(), 1));
    ASSERT_TRUE(word.SetDataToTable(table.get(), map));
    ASSERT_EQ(saveDocumentAs(document.get(), savedPath), S_OK);

    const std::string outlines = runPython(folder, outlineCells, {savedPath}, ok);
    ASSERT_TRUE(ok) << outlines;
    std::string expected;
    for (const auto& c : cases) expected += std::string(c.outline) + "\n";
    EXPECT_EQ(outlines, expected);
    com_ptr<IDispatch> reopened = newDocumentFrom(word, savedPath);
    ASSERT_TRUE(reopened);
    const auto& read = WordStandIn::documents().back()->tables[0]->rows;
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i]->cells, std::vector<std::wstring>{cases[i].value}) << cases[i].outline;
}

// Rows added above a row are copies of it, each cell written with its text as
// that row's cell would be: a plain text, none, several paragraphs and a tab,
// in cells of a control showing its placeholder, of two paragraphs around a
// bookmark, and of a bold run. An empty cell keeps an empty run with its
// properties, and the placeholder of its control.
TEST_F(CWord9_FFileTest, RowsAddedAboveARowAreItsCellsWrittenWithTheirTexts) {
    const std::string templatePath = templateWithTable(
        "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid><w:tr>"
        "<w:tc><w:sdt><w:sdtPr><w:rPr><w:b/></w:rPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>"
        "<w:p><w:r><w:rPr><w:rStyle w:val='PlaceholderText'/></w:rPr><w:t>Click here</w:t></w:r>"
        "</w:p></w:sdtContent></w:sdt></w:tc>"
        "<w:tc><w:p><w:bookmarkStart w:id='1' w:name='two'/><w:r><w:t>a</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>b</w:t></w:r><w:bookmarkEnd w:id='1'/></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>c</w:t></w:r></w:p></w:tc>"
        "</w:tr></w:tbl>");
    ASSERT_FALSE(templatePath.empty());
    const std::string savedPath = (folder / "filled.docx").string();
    bool ok = false;

    CWord9_F word;
    ASSERT_TRUE(word.Init(false));
    com_ptr<IDispatch> document = newDocumentFrom(word, templatePath);
    ASSERT_TRUE(document);
    com_ptr<IDispatch> table;
    table.attach(word.GetTable(document.get(), 1));
    ASSERT_TRUE(table);
    ASSERT_TRUE(word.NewRows(table.get(), 1, 4));
    ASSERT_TRUE(word.SetDataToRow(table.get(), 1, 1, texts({L"p", L"x", L"y"})));
    ASSERT_TRUE(word.SetDataToRow(table.get(), 2, 1, texts({L"", L"one\rtwo", L"t\tab"})));
    ASSERT_TRUE(word.SetDataToRow(table.get(), 3, 1, texts({L"one\rtwo", L"", L"z"})));
    ASSERT_TRUE(word.SetDataToRow(table.get(), 4, 1, texts({L"q", L"t\tab", L""})));
    ASSERT_EQ(saveDocumentAs(document.get(), savedPath), S_OK);

    const std::string outlines = runPython(folder, outlineCells, {savedPath}, ok);
    ASSERT_TRUE(ok) << outlines;
    EXPECT_EQ(
        outlines,
        "sdt[p['p'{b}]] | p[bookmarkStart:two 'x' bookmarkEnd] | p['y'{b}]\n"
        "sdt*[p[''{rStyle=PlaceholderText}]] | p[bookmarkStart:two 'one'] p['two' bookmarkEnd] | "
        "p['t\\tab'{b}]\n"
        "sdt[p['one'{b}] p['two'{b}]] | p[bookmarkStart:two '' bookmarkEnd] | p['z'{b}]\n"
        "sdt[p['q'{b}]] | p[bookmarkStart:two 't\\tab' bookmarkEnd] | p[''{b}]\n"
        "sdt*[p['Click here'{rStyle=PlaceholderText}]] | "
        "p[bookmarkStart:two 'a'] p['b' bookmarkEnd] | p['c'{b}]\n");

    // Saved again with rows added above a row the first save added.
    ASSERT_TRUE(word.NewRows(table.get(), 2, 2));
    ASSERT_TRUE(word.SetDataToRow(table.get(), 2, 1, texts({L"m", L"n", L"o"})));
    ASSERT_TRUE(word.SetDataToRow(table.get(), 3, 1, texts({L"r\rs", L"", L"u"})));
    ASSERT_EQ(saveDocumentAs(document.get(), savedPath), S_OK);
    const std::string again = runPython(folder, outlineCells, {savedPath}, ok);
    ASSERT_TRUE(ok) << again;
    EXPECT_EQ(again,
              "sdt[p['p'{b}]] | p[bookmarkStart:two 'x' bookmarkEnd] | p['y'{b}]\n"
              "sdt[p['m'{b}]] | p[bookmarkStart:two 'n' bookmarkEnd] | p['o'{b}]\n"
              "sdt[p['r'{b}] p['s'{b}]] | p[bookmarkStart:two '' bookmarkEnd] | p['u'{b}]\n" +
                  outlines.substr(outlines.find('\n') + 1));
}

}  // namespace
