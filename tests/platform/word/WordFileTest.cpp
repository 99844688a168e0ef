#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ComRuntime.h"
#include "OptionalArgumentValue.h"
#include "PythonCheck.h"
#include "TempFolder.h"
#include "WordServer.h"
#include "com_ptr.h"
#include "unique_variant.h"
#include "word/Documents.h"
#include "word/_Application.h"
#include "word/_Document.h"

namespace {

using Texts = std::vector<std::vector<std::wstring>>;

// A name as a VARIANT argument, cleared by the holder.
class Name {
  public:
    explicit Name(const std::string& name) {
        value_ = value.put();
        value_->bstrVal = SysAllocString(std::wstring(name.begin(), name.end()).c_str());
        value_->vt = VT_BSTR;
    }
    VARIANT* get() { return value_; }

  private:
    unique_variant value;
    VARIANT* value_;
};

class WordFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitialize(nullptr);
        WordServer::reset();
        WordServer::install();
        com_ptr<IUnknown> created;
        ASSERT_EQ(CoCreateInstance(WordServer::clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   created.put_void()),
                  S_OK);
        com_ptr<Word::_Application> application;
        ASSERT_EQ(created.query(Word::IID__Application, application), S_OK);
        ASSERT_EQ(application->get_Documents(documents.put()), S_OK);
    }
    void TearDown() override {
        documents.reset();
        WordServer::reset();
        CoUninitialize();
        EXPECT_EQ(WordServer::control().references(), 0);
    }

    HRESULT add(const std::string& name, com_ptr<Word::_Document>& document) {
        Name value(name);
        VARIANT omitted = omittedArgument();
        return documents->Add(value.get(), &omitted, document.put());
    }

    // Writes a file with python-docx (the program gets its path as
    // sys.argv[1]); false when the program fails.
    bool makeWithPython(const std::string& program, const std::string& path) {
        bool ok = false;
        const std::string output = runPython(folder, "import sys, docx\n" + program, {path}, ok);
        EXPECT_TRUE(ok) << output;
        return ok;
    }

    static HRESULT saveAs(const com_ptr<Word::_Document>& document, const std::string& path) {
        Name value(path);
        return document->SaveAs2(value.get());
    }

    // What python-docx reads from a saved file: the body's paragraphs, then
    // each table's rows, every cell element with its merge marks and text.
    std::string readBack(const std::string& path) {
        bool ok = false;
        const std::string listed = runPython(folder, R"(
import sys, docx
from docx.table import _Cell
from docx.oxml.ns import qn
document = docx.Document(sys.argv[1])
print("paragraphs:", [p.text for p in document.paragraphs])
for table in document.tables:
    print("table")
    for row in table.rows:
        cells = []
        for tc in row._tr.tc_lst:
            properties = tc.tcPr
            span = properties.find(qn("w:gridSpan")) if properties is not None else None
            merge = properties.find(qn("w:vMerge")) if properties is not None else None
            mark = "" if span is None else "<" + span.get(qn("w:val")) + ">"
            if merge is not None:
                mark += "^" + (merge.get(qn("w:val")) or "continue")
            cells.append(mark + _Cell(tc, table).text.replace("\n", "/"))
        print(" ", " | ".join(cells))
)",
                                             {path}, ok);
        EXPECT_TRUE(ok) << listed;
        return listed;
    }

    TempFolder folder;
    com_ptr<Word::Documents> documents;
};

const char* const skipReason =
    "this build has no word-processor file format (libzip and pugixml are not part of the "
    "Windows build): every file fails to open";

TEST_F(WordFileTest, TablesAreReadInDocumentOrderWithoutNestedOnesAndCellTextsAsRangesGiveThem) {
    if (!CADUTIL_OFFICE_FILES) GTEST_SKIP() << skipReason;
    const std::string path = (folder / "template.docx").string();
    ASSERT_TRUE(makeWithPython(R"(
document = docx.Document()
document.add_paragraph("before")
first = document.add_table(rows=2, cols=2)
first.cell(0, 0).text = "a"
first.cell(0, 1).paragraphs[0].add_run("tab\tbreak")
first.cell(0, 1).paragraphs[0].add_run().add_break()
first.cell(0, 1).add_paragraph("second paragraph")
first.cell(1, 0).add_table(rows=1, cols=1).cell(0, 0).text = "nested"
first.cell(1, 1).text = " "
document.add_paragraph("between")
document.add_table(rows=1, cols=1).cell(0, 0).text = "last"
document.save(sys.argv[1])
)",
                               path));
    com_ptr<Word::_Document> document;
    ASSERT_EQ(add(path, document), S_OK);
    ASSERT_EQ(WordServer::documents().size(), 1u);
    const auto& tables = WordServer::documents()[0]->tables;
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]->texts(),
              (Texts{{L"a", L"tab\tbreak\v\rsecond paragraph"}, {L"\r", L" "}}));
    EXPECT_EQ(tables[1]->texts(), (Texts{{L"last"}}));
}

TEST_F(WordFileTest, AFileThatCannotBeReadAsADocumentFailsAsTheWordProcessorDoes) {
    TempFolder::write(folder / "text.docx", "not a zip file");
    com_ptr<Word::_Document> document;
    if (!CADUTIL_OFFICE_FILES) {
        EXPECT_EQ(add((folder / "text.docx").string(), document), WordServer::cannotOpen);
        EXPECT_EQ(add((folder / "missing.docx").string(), document), WordServer::cannotOpen);
        GTEST_SKIP() << skipReason;
    }
    // Packages of a relationship to the document part and the parts given,
    // written with Python's zipfile; "big" claims to unpack to 3.75 GiB.
    bool ok = false;
    const std::string made = runPython(folder, R"(
import sys, zipfile
folder = sys.argv[1]
relationships = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Target="word/document.xml" Type="http://schemas.openxmlformats.org/'
    'officeDocument/2006/relationships/officeDocument"/></Relationships>')
main = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
good = '<w:document ' + main + '><w:body><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl></w:body></w:document>'
packages = {
    "no-part": {"_rels/.rels": relationships},
    "no-relationships": {"word/document.xml": good},
    "malformed": {"_rels/.rels": relationships, "word/document.xml": good[:-12]},
    "other-namespace": {"_rels/.rels": relationships, "word/document.xml": "<document><body/></document>"},
    "big": {"_rels/.rels": relationships, "word/document.xml": good, "word/big.xml": "x" * 100},
}
for name, parts in packages.items():
    with zipfile.ZipFile(folder + "/" + name + ".docx", "w", zipfile.ZIP_STORED) as package:
        for part, text in parts.items():
            package.writestr(part, text)
# Two members of one name: which one is the document part is anyone's guess.
with zipfile.ZipFile(folder + "/twice.docx", "w") as package:
    for part, text in [("_rels/.rels", relationships), ("word/document.xml", good),
                       ("word/document.xml", good.replace("<w:p/>", "<w:p><w:r><w:t>x</w:t></w:r></w:p>"))]:
        package.writestr(part, text)
path = folder + "/big.docx"
data = bytearray(open(path, "rb").read())
local = data.find(b"word/big.xml") - 30
central = data.rfind(b"word/big.xml") - 46
data[local + 22:local + 26] = (0xF0000000).to_bytes(4, "little")
data[central + 24:central + 28] = (0xF0000000).to_bytes(4, "little")
open(path, "wb").write(data)
)",
                                       {folder.path().string()}, ok);
    ASSERT_TRUE(ok) << made;
    const struct {
        const char* name;
        HRESULT expected;
    } cases[] = {
        {"missing.docx", WordServer::fileNotFound},
        {"text.docx", WordServer::cannotOpen},
        {"no-part.docx", WordServer::cannotOpen},
        {"no-relationships.docx", WordServer::cannotOpen},
        {"malformed.docx", WordServer::cannotOpen},
        {"other-namespace.docx", WordServer::cannotOpen},
        {"big.docx", WordServer::cannotOpen},
        {"twice.docx", WordServer::cannotOpen},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(add((folder / c.name).string(), document), c.expected) << c.name;
        EXPECT_FALSE(document) << c.name;
    }
    EXPECT_TRUE(WordServer::documents().empty());
}

TEST_F(WordFileTest, DocumentsNotMadeFromAFileSaveAsMinimalPackagesReplacingTheFile) {
    WordServer::addTemplate(L"Named", {{{L"a", L"b"}, {L"c\rd", L""}}});
    com_ptr<Word::_Document> blank;
    com_ptr<Word::_Document> named;
    ASSERT_EQ(add("", blank), S_OK);
    ASSERT_EQ(add("Named", named), S_OK);
    const std::string blankPath = (folder / "blank.docx").string();
    const std::string namedPath = (folder / "named.docx").string();
    TempFolder::write(namedPath, "an older file");
    const HRESULT saved = saveAs(blank, blankPath);
    if (!CADUTIL_OFFICE_FILES) {
        EXPECT_EQ(saved, WordServer::cannotSave);
        GTEST_SKIP() << skipReason;
    }
    ASSERT_EQ(saved, S_OK);
    ASSERT_EQ(saveAs(named, namedPath), S_OK);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"blank.docx", "named.docx"}));
    EXPECT_EQ(readBack(blankPath), "paragraphs: ['']\n");
    EXPECT_EQ(readBack(namedPath), "paragraphs: ['']\ntable\n  a | b\n  c/d | \n");
    // Saved again after a change, under the same name.
    WordServer::documents()[1]->tables[0]->rows[0]->cells[1] = L"changed";
    ASSERT_EQ(saveAs(named, namedPath), S_OK);
    EXPECT_EQ(readBack(namedPath), "paragraphs: ['']\ntable\n  a | changed\n  c/d | \n");
}

#ifndef _WIN32
// The document is saved as every save replaces a file: through a symbolic
// link into the private file it names, which stays private.
TEST_F(WordFileTest, ASavedDocumentKeepsWhatTheFileIs) {
    if (!CADUTIL_OFFICE_FILES) GTEST_SKIP() << skipReason;
    WordServer::addTemplate(L"Named", {{{L"a", L"b"}}});
    com_ptr<Word::_Document> named;
    ASSERT_EQ(add("Named", named), S_OK);
    const auto file = folder / "private.docx";
    TempFolder::write(file, "an older file");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    std::filesystem::create_symlink("private.docx", folder / "link.docx");
    ASSERT_EQ(saveAs(named, (folder / "link.docx").string()), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.docx"));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"link.docx", "private.docx"}));
    EXPECT_EQ(readBack(file.string()), "paragraphs: ['']\ntable\n  a | b\n");
}
#endif

TEST_F(WordFileTest, ANameThatCannotBeWrittenFailsAndLeavesEveryFileAsItWas) {
    com_ptr<Word::_Document> document;
    ASSERT_EQ(add("", document), S_OK);
    TempFolder::write(folder / "kept.docx", "old");
    for (const std::string& path :
         {std::string(), (folder / "missing" / "a.docx").string(), folder.path().string()})
        EXPECT_EQ(saveAs(document, path), WordServer::cannotSave) << path;
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 1;
    EXPECT_EQ(document->SaveAs2(&number), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"kept.docx"}));
    EXPECT_EQ(TempFolder::read(folder / "kept.docx"), "old");
}

TEST_F(WordFileTest, MergedCellsAreOneCellPerCellElementAndAddedRowsKeepTheirMarks) {
    if (!CADUTIL_OFFICE_FILES) GTEST_SKIP() << skipReason;
    const std::string path = (folder / "merged.docx").string();
    ASSERT_TRUE(makeWithPython(R"(
document = docx.Document()
table = document.add_table(rows=3, cols=3)
table.cell(0, 0).merge(table.cell(0, 1)).text = "wide"
table.cell(0, 2).text = "c"
table.cell(1, 2).merge(table.cell(2, 2)).text = "tall"
document.save(sys.argv[1])
)",
                               path));
    com_ptr<Word::_Document> document;
    ASSERT_EQ(add(path, document), S_OK);
    auto& table = *WordServer::documents()[0]->tables[0];
    EXPECT_EQ(table.texts(), (Texts{{L"wide", L"c"}, {L"", L"", L"tall"}, {L"", L"", L""}}));
    // A row added above the last continues the vertical merge; one added at
    // the end copies the last row.
    table.rows.insert(table.rows.begin() + 2,
                      std::make_shared<WordRowModel>(WordRowModel{{L"x", L"y", L"under"}}));
    table.rows.push_back(std::make_shared<WordRowModel>(WordRowModel{{L"end", L"", L""}}));
    table.rows[1]->cells[0] = L"1";
    ASSERT_EQ(saveAs(document, (folder / "saved.docx").string()), S_OK);
    EXPECT_EQ(readBack((folder / "saved.docx").string()),
              "paragraphs: []\ntable\n"
              "  <2>wide | c\n"
              "  1 |  | ^restarttall\n"
              "  x | y | ^continueunder\n"
              "   |  | ^continue\n"
              "  end |  | ^continue\n");
}

}  // namespace
