// Filling and saving one table as a file, as a client module does it. The
// word processor: a document made from a .docx template whose table has a
// header row and one empty row, grown by NewRows above that row and filled
// row by row with SetDataToRow, then saved through the document with SaveAs2.
// The spreadsheet: a new workbook filled by WriteToExcel, then saved through
// the workbook with SaveAs. 10 cells to a row, 10^4 and 10^5 cells; a round
// starts from the template (a new workbook) and ends with the file written.
// Beside the spreadsheet round, its floor: the same texts written straight
// through the .xlsx library with the options and sheets the server's save
// uses, with no dispatch and no server, which no fill and save can beat.
//
// Files go to the folder named by CADUTIL_BENCH_FOLDER, whose template.docx
// is the template (bench/office/files_vs_python.py makes it with python-docx
// and runs the same rounds there); without it, to a temporary folder, with a
// template the stand-in saves itself.

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CExcelOper.h"
#include "CWord9_F.h"
#include "ComRuntime.h"
#include "ExcelServer.h"
#include "InvokeMember.h"
#include "MemoryFile.h"
#include "OfficeServers.h"
#include "TempFolder.h"
#include "Utf8.h"
#include "WordServer.h"
#include "com_ptr.h"
#include "unique_variant.h"
#include "word/Documents.h"
#include "word/_Document.h"

namespace {

constexpr int kColumns = 10;

// The texts of count cells, one array a row.
std::vector<CStringArray> rowsOf(int64_t count) {
    const CStringArray texts = cellTexts(count);
    std::vector<CStringArray> rows(static_cast<size_t>(count / kColumns));
    for (int64_t i = 0; i < count; ++i)
        rows[static_cast<size_t>(i / kColumns)].Add(texts.GetAt(static_cast<int>(i)));
    return rows;
}

unique_variant textValue(const std::string& text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(std::wstring(text.begin(), text.end()).c_str());
    require(value.bstrVal != nullptr);
    unique_variant owned;
    owned.reset(value);
    return owned;
}

// Saves a document under the name value holds.
void saveDocument(const com_ptr<Word::_Document>& document, const unique_variant& name) {
    VARIANT argument = name.get();  // still owned by name
    require(document->SaveAs2(&argument) == S_OK);
}

// The document interface of a reference the export handed out.
com_ptr<Word::_Document> documentOf(IDispatch* made) {
    com_ptr<IDispatch> owned;
    owned.attach(made);
    com_ptr<Word::_Document> document;
    require(owned && owned.query(Word::IID__Document, document) == S_OK);
    return document;
}

// Where the files go, and the template: the script's, or one made here.
class Files {
  public:
    Files() {
        if (const char* given = std::getenv("CADUTIL_BENCH_FOLDER")) {
            folder_ = given;
            return;
        }
        temporary_ = std::make_unique<TempFolder>();
        folder_ = temporary_->path().string();
        makeTemplate();
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::wstring templatePath() const {
        const std::string name = path("template.docx");
        return std::wstring(name.begin(), name.end());
    }

  private:
    // A table of a header row and one empty row, saved by the stand-in.
    void makeTemplate() {
        std::vector<std::wstring> header;
        for (int i = 1; i <= kColumns; ++i) header.push_back(L"Column " + std::to_wstring(i));
        WordServer::addTemplate(L"bench", {{header, std::vector<std::wstring>(kColumns)}});
        CWord9_F word;
        require(word.Init(false));
        com_ptr<Word::_Document> document = documentOf(word.NewDoc(L"bench"));
        saveDocument(document, textValue(path("template.docx")));
    }

    std::unique_ptr<TempFolder> temporary_;
    std::string folder_;
};

const OfficeServers servers;

const Files& files() {
    static const Files* instance = new Files;
    return *instance;
}

// The word processor's export with the documents it made closed, as a
// client module that derives from it can close them.
class WordExport : public CWord9_F {
  public:
    void closeDocuments() {
        VARIANT omitted;
        omitted.vt = VT_ERROR;
        omitted.scode = DISP_E_PARAMNOTFOUND;
        require(m_pDocs && m_pDocs->Close(&omitted, &omitted, &omitted) == S_OK);
    }
};

void BM_WordFillAndSave(benchmark::State& state) {
    const std::vector<CStringArray> rows = rowsOf(state.range(0));
    const std::wstring templatePath = files().templatePath();
    const unique_variant saveName =
        textValue(files().path("cpp-" + std::to_string(state.range(0)) + ".docx"));
    WordExport word;
    require(word.Init(false));
    for (auto _ : state) {
        com_ptr<Word::_Document> document = documentOf(word.NewDoc(templatePath.c_str()));
        com_ptr<IDispatch> table;
        table.attach(word.GetTable(document.get(), 1));
        require(static_cast<bool>(table));
        require(word.NewRows(table.get(), static_cast<long>(rows.size()) - 1));
        for (size_t row = 0; row < rows.size(); ++row)
            require(word.SetDataToRow(table.get(), static_cast<long>(row) + 2, 1, rows[row]));
        saveDocument(document, saveName);
        state.PauseTiming();
        table.reset();
        document.reset();
        word.closeDocuments();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Workbook.SaveAs through the dispatch interface.
void saveWorkbook(IDispatch* book, const std::string& path) {
    const unique_variant name = textValue(path);
    unique_variant ignored;
    require(invokeMember(book, 0x11C, DISPATCH_METHOD, &name.get(), ignored.put()) == S_OK);
}

// A new workbook of the export's server, as a client adds one to keep it.
com_ptr<IDispatch> addWorkbook(CExcelOper& excel) {
    unique_variant books;
    require(invokeMember(excel.m_app.m_lpDispatch, 0x23C, DISPATCH_PROPERTYGET, nullptr,
                         books.put()) == S_OK);
    unique_variant book;
    require(invokeMember(books.get().pdispVal, 0xB5, DISPATCH_METHOD, nullptr, book.put()) == S_OK);
    return com_ptr<IDispatch>(book.get().pdispVal);
}

void BM_ExcelFillAndSave(benchmark::State& state) {
    CStringArray values = cellTexts(state.range(0));
    const std::string savePath = files().path("cpp-" + std::to_string(state.range(0)) + ".xlsx");
    for (auto _ : state) {
        auto excel = std::make_unique<CExcelOper>();
        require(excel->InitExcel() == 1);
        com_ptr<IDispatch> book = addWorkbook(*excel);
        excel->WriteToExcel(kColumns, values);
        saveWorkbook(book.get(), savePath);
        state.PauseTiming();
        book.reset();
        excel.reset();  // quits the server
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The texts of count cells in UTF-8, as the library takes them.
std::vector<std::string> utf8Texts(int64_t count) {
    const CStringArray texts = cellTexts(count);
    std::vector<std::string> encoded(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        require(utf8::encode(texts.GetAt(static_cast<int>(i)).GetString(),
                             encoded[static_cast<size_t>(i)]));
    return encoded;
}

// A workbook of two sheets, the texts 10 to a row into the first, saved at
// path through the library alone with the options the server's save gives
// it: constant-memory mode, text in the cell, scratch files in the system's
// folder in memory. The server's save also writes the workbook into a file
// in memory first and then replaces the file at path with it.
void saveThroughLibrary(const std::vector<std::string>& texts, const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = MemoryFile::scratchFolder();
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    require(workbook != nullptr);
    lxw_worksheet* first = workbook_add_worksheet(workbook, "Sheet1");
    require(first != nullptr && workbook_add_worksheet(workbook, "Sheet2") != nullptr);
    for (size_t i = 0; i < texts.size(); ++i)
        require(worksheet_write_string(first, static_cast<lxw_row_t>(i / kColumns),
                                       static_cast<lxw_col_t>(i % kColumns), texts[i].c_str(),
                                       nullptr) == LXW_NO_ERROR);
    require(workbook_close(workbook) == LXW_NO_ERROR);
}

void BM_ExcelLibraryAlone(benchmark::State& state) {
    const std::vector<std::string> texts = utf8Texts(state.range(0));
    const std::string savePath = files().path("floor-" + std::to_string(state.range(0)) + ".xlsx");
    for (auto _ : state) saveThroughLibrary(texts, savePath);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_WordFillAndSave)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelFillAndSave)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelLibraryAlone)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Unit(benchmark::kMillisecond);
