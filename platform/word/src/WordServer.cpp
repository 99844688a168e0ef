/*
 * Plays a word processor to COM clients, keeping its documents as in-memory models of tables, rows
 * and cell texts. A client gets an application through create, or launch starts one; both go
 * through start, which records a WordProcess in state(). Documents.Add fills a model from a .docx
 * file or a named template, and SaveAs2 hands it to saveWordFile. The objects between are thin
 * views, made anew on request, that share the models by shared_ptr, so an edit through one shows
 * in the others. Members call enter before anything else and report the word processor's own
 * failures through fail. Indexes count from 1 for clients and from 0 inside.
 */
#include "WordServer.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "ClassRegistry.h"
#include "ErrorInfoApi.h"
#include "StandInObject.h"
#include "Utf8.h"
#include "WordFile.h"
#include "com_ptr.h"
#include "wcsrt.h"
#include "word/Cell.h"
#include "word/Cells.h"
#include "word/Column.h"
#include "word/Columns.h"
#include "word/Documents.h"
#include "word/Range.h"
#include "word/Row.h"
#include "word/Rows.h"
#include "word/Table.h"
#include "word/Tables.h"
#include "word/_Application.h"
#include "word/_Document.h"

namespace {

using Word::IID__Application;

using Tables = std::vector<std::vector<std::vector<std::wstring>>>;

// One started word processor.
struct WordProcess {
    // Kept exactly as given: launch stores 1 and a client may store VARIANT_TRUE (-1), so
    // get_Visible reduces it to the two standard values while WordServer::visibleValue returns it
    // raw.
    VARIANT_BOOL visible = 0;
    // Filled in by enterRunningTable through a pointer to this field; running() takes 0 to mean
    // that the process is not in the running-object table.
    DWORD registration = 0;
    // In the order of Documents.Add, which Documents.Item follows with indexes from 1. Document
    // objects share ownership of their models, so a model outlives its removal from this list
    // while a client still holds one.
    std::vector<std::shared_ptr<WordDocumentModel>> documents;
};

// The one set of data behind the static WordServer functions and the COM objects. Objects reach
// control through it when they are constructed, but hold their process or model themselves, so
// replacing process does not pull anything from under them.
struct ServerState {
    StandInServer control{"word"};
    // The process started last; null before the first start and after a reset.
    std::shared_ptr<WordProcess> process;
    std::map<std::wstring, Tables> templates;  // by name in upper case
    long started = 0;
};

// Never destroyed: a client may call the server or release its objects
// during static clean-up.
ServerState& state() {
    static auto* instance = new ServerState;
    return *instance;
}

// Maps names that differ only in case to one key: "Letter" and "LETTER" both give "LETTER".
// Storing and looking up a template must both go through here, or the map would miss it. The
// mapping is towupper's, character by character, so it follows the current C locale.
std::wstring templateKey(const std::wstring& name) {
    std::wstring key = name;
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towupper(c));
    return key;
}

// The word processor's own failures, each with the description its error
// information gives the caller.
struct Failure {
    HRESULT code;
    const wchar_t* description;
};
// A code needs an entry here for fail to describe it; others, such as E_POINTER, pass through fail
// with no error information.
constexpr Failure failures[] = {
    {WordServer::fileNotFound, L"This file could not be found."},
    {WordServer::cannotOpen,
     L"This file could not be opened as a document: it is damaged or of another kind."},
    {WordServer::cannotSave, L"The document could not be saved under this name."},
    {WordServer::noSuchMember, L"The requested member of the collection does not exist."},
};

// Returns code, leaving error information that describes it on the thread
// when it is one of the word processor's own failures (none when that
// information cannot be made).
HRESULT fail(HRESULT code) {
    const auto* failure = std::find_if(std::begin(failures), std::end(failures),
                                       [&](const Failure& f) { return f.code == code; });
    com_ptr<ICreateErrorInfo> created;
    com_ptr<IErrorInfo> info;
    // Each step runs only if the one before it succeeded, so the thread gets either complete error
    // information or none. The outcome never changes the code returned. The casts are there
    // because the interface takes non-const strings, which it only reads.
    if (failure != std::end(failures) && CreateErrorInfo(created.put()) == S_OK &&
        created->SetSource(const_cast<LPOLESTR>(L"Word.Application")) == S_OK &&
        created->SetDescription(const_cast<LPOLESTR>(failure->description)) == S_OK &&
        created.query(IID_IErrorInfo, info) == S_OK)
        SetErrorInfo(0, info.get());
    return code;
}

// Base of the object classes here: ties each to the shared control and gives it the enter that
// keeps error information in step with results.
template <class Interface>
class WordObject : public StandInObject<Interface> {
  protected:
    explicit WordObject(REFIID iid) : StandInObject<Interface>(state().control, iid) {}

    // Called by every member first: clears the thread's error information, so
    // that a failure without its own leaves none; S_OK to go on, else the
    // result to give.
    HRESULT enter(const char* member) const {
        // Must come before the base's enter, since fail may set new information for the result
        // that enter gives; clearing afterwards would wipe it.
        SetErrorInfo(0, nullptr);
        const HRESULT entered = StandInObject<Interface>::enter(member);
        return entered == S_OK ? S_OK : fail(entered);
    }
};

// Where row is now in table, starting from hint, where it was last found, and
// remembering it there; the table's size when the row is not in it. Rows are
// only ever inserted, so a row is at or below where it was last found: a
// client that keeps inserting above the same row pays a step or two each time,
// not a walk through the table.
size_t findRow(const WordTableModel& table, const WordRowModel* row, size_t& hint) {
    const auto& rows = table.rows;
    // With a hint of 4 and two rows since inserted above, the row is found at index 6 after three
    // comparisons, and 6 becomes the next hint.
    for (size_t i = hint; i < rows.size(); ++i)
        if (rows[i].get() == row) return hint = i;
    // Covers only the entries the first loop skipped, so a complete miss costs one pass over the
    // table and leaves hint unchanged.
    for (size_t i = 0; i < hint && i < rows.size(); ++i)
        if (rows[i].get() == row) return hint = i;
    return rows.size();
}

// Private identity of a row object, so that Rows.Add can tell its own rows.
constexpr IID rowIdentity = {0x6B1E0C47, 0x51A2, 0x4D0E, {0x9F, 0x31, 0, 0, 0, 0, 0, 0x01}};

// The text of one cell. It holds the row model and not a row index, so rows inserted above do not
// shift it to another cell. The column index stays valid because nothing here changes the number
// of cells of an existing row.
class RangeObject : public WordObject<Word::Range> {
  public:
    RangeObject(std::shared_ptr<WordRowModel> row, size_t column)
        : WordObject(Word::IID_Range), row_(std::move(row)), column_(column) {}

    HRESULT get_Text(BSTR* text) override {
        if (const HRESULT entered = enter("Range.Text"); entered != S_OK) return entered;
        if (text == nullptr) return E_POINTER;
        // A cell's text ends with a two-character end-of-cell mark when read: a cell holding "42"
        // gives four characters. The mark is added on each read and is not part of the model.
        const std::wstring marked = row_->cells[column_] + L"\r\a";
        *text = SysAllocStringLen(marked.data(), static_cast<UINT>(marked.size()));
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT put_Text(BSTR text) override {
        if (const HRESULT entered = enter("Range.Text"); entered != S_OK) return entered;
        // SysStringLen gives 0 for a null BSTR, so null empties the cell. Taking the length from
        // the BSTR also keeps any null characters inside the text.
        row_->cells[column_].assign(text != nullptr ? text : L"", SysStringLen(text));
        return S_OK;
    }

  private:
    std::shared_ptr<WordRowModel> row_;
    size_t column_;
};

// One cell, known by its row model and column. The table is needed only to step to the next cell,
// and rowHint_ is where the search for the row starts, not a trusted index.
class CellObject : public WordObject<Word::Cell> {
  public:
    CellObject(std::shared_ptr<WordTableModel> table, std::shared_ptr<WordRowModel> row,
               size_t column, size_t rowHint)
        : WordObject(Word::IID_Cell),
          table_(std::move(table)),
          row_(std::move(row)),
          column_(column),
          rowHint_(rowHint) {}

    HRESULT get_Range(Word::Range** range) override {
        if (const HRESULT entered = enter("Cell.Range"); entered != S_OK) return entered;
        return handOut(new RangeObject(row_, column_), range);
    }
    HRESULT get_Next(Word::Cell** cell) override {
        if (const HRESULT entered = enter("Cell.Next"); entered != S_OK) return entered;
        if (cell == nullptr) return E_POINTER;
        *cell = nullptr;
        // Moves along the row and then to the first cell of the next one. In a table with rows of
        // 2 and 3 cells, the cell after row 0, column 1 starts as column 2, which is past the end,
        // and so becomes row 1, column 0.
        size_t rowIndex = indexOfRow();
        size_t column = column_ + 1;
        // A loop and not a single step, so that rows without cells are passed over. The row bound
        // is tested first because the second test reads that row.
        while (rowIndex < table_->rows.size() && column >= table_->rows[rowIndex]->cells.size()) {
            ++rowIndex;
            column = 0;
        }
        // Past the last cell the call succeeds with a null cell; this is how a client walking the
        // table with Next knows that it has finished.
        if (rowIndex >= table_->rows.size()) return S_OK;
        return handOut(new CellObject(table_, table_->rows[rowIndex], column, rowIndex), cell);
    }

  private:
    // Where the cell's row is now; rows may have been inserted above it.
    size_t indexOfRow() { return findRow(*table_, row_.get(), rowHint_); }

    std::shared_ptr<WordTableModel> table_;
    std::shared_ptr<WordRowModel> row_;
    size_t column_;
    size_t rowHint_;
};

// The cells of one row, or of one column: each a row and a column index.
class CellsObject : public WordObject<Word::Cells> {
  public:
    struct Place {
        std::shared_ptr<WordRowModel> row;
        size_t column;
        // The row's index when the place was recorded, passed on as a search hint only; rows
        // inserted since may have moved the row down.
        size_t rowIndex;
    };

    // The places are fixed when the object is made: a row added to the table later does not appear
    // in it, though the texts reached through it are current.
    CellsObject(std::shared_ptr<WordTableModel> table, std::vector<Place> places)
        : WordObject(Word::IID_Cells), table_(std::move(table)), places_(std::move(places)) {}

    HRESULT get_Count(long* count) override {
        if (const HRESULT entered = enter("Cells.Count"); entered != S_OK) return entered;
        if (count == nullptr) return E_POINTER;
        *count = static_cast<long>(places_.size());
        return S_OK;
    }
    HRESULT Item(long index, Word::Cell** cell) override {
        if (const HRESULT entered = enter("Cells.Item"); entered != S_OK) return entered;
        // Testing for less than 1 first keeps 0 and negative values away from the conversion to
        // size_t and the subtraction below.
        if (index < 1 || static_cast<size_t>(index) > places_.size())
            return fail(WordServer::noSuchMember);
        const Place& place = places_[static_cast<size_t>(index - 1)];
        return handOut(new CellObject(table_, place.row, place.column, place.rowIndex), cell);
    }

  private:
    std::shared_ptr<WordTableModel> table_;
    std::vector<Place> places_;
};

// One row, known by its model so that it stays the same row as others are inserted above it.
// Rows.Add accepts it as the row to insert above, and uses table() and index() to check and place
// it.
class RowObject : public WordObject<Word::Row> {
  public:
    RowObject(std::shared_ptr<WordTableModel> table, std::shared_ptr<WordRowModel> row,
              size_t rowHint)
        : WordObject(Word::IID_Row),
          table_(std::move(table)),
          row_(std::move(row)),
          rowHint_(rowHint) {}

    HRESULT get_Cells(Word::Cells** cells) override {
        if (const HRESULT entered = enter("Row.Cells"); entered != S_OK) return entered;
        std::vector<CellsObject::Place> places;
        for (size_t i = 0; i < row_->cells.size(); ++i) places.push_back({row_, i, rowHint_});
        return handOut(new CellsObject(table_, std::move(places)), cells);
    }

    const std::shared_ptr<WordTableModel>& table() const { return table_; }
    // Where the row is now; rows may have been inserted above it.
    size_t index() { return findRow(*table_, row_.get(), rowHint_); }

  protected:
    // Returns the address of the RowObject itself, which is what RowsObject::indexOf casts back
    // to. Objects that do not know this identity refuse the query, and so are told apart from
    // rows.
    void* otherInterface(REFIID iid) override { return iid == rowIdentity ? this : nullptr; }

  private:
    std::shared_ptr<WordTableModel> table_;
    std::shared_ptr<WordRowModel> row_;
    size_t rowHint_;
};

// The rows or the columns of a table, as Lines tells them: their
// interface, its members' names, how many the table has and the one at an
// index from 0.
template <class Lines>
class LinesObject : public WordObject<typename Lines::Interface> {
  public:
    explicit LinesObject(std::shared_ptr<WordTableModel> table)
        : WordObject<typename Lines::Interface>(Lines::kIid), table_(std::move(table)) {}

    HRESULT get_Count(long* count) override {
        // Written with this-> because the base class depends on the template parameter, so its
        // members are not found by plain name.
        if (const HRESULT entered = this->enter(Lines::kCount); entered != S_OK) return entered;
        if (count == nullptr) return E_POINTER;
        *count = static_cast<long>(Lines::count(*table_));
        return S_OK;
    }
    HRESULT Item(long index, typename Lines::Line** line) override {
        if (const HRESULT entered = this->enter(Lines::kItem); entered != S_OK) return entered;
        if (index < 1 || static_cast<size_t>(index) > Lines::count(*table_))
            return fail(WordServer::noSuchMember);
        return handOut(Lines::make(table_, static_cast<size_t>(index - 1)), line);
    }

  protected:
    std::shared_ptr<WordTableModel> table_;
};

// Tells LinesObject how to count and make rows. The index given to make must already be within
// count, as it is used unchecked; it also serves as the new row's first hint.
struct RowLines {
    using Interface = Word::Rows;
    using Line = Word::Row;
    static constexpr const IID& kIid = Word::IID_Rows;
    static constexpr const char* kCount = "Rows.Count";
    static constexpr const char* kItem = "Rows.Item";
    static size_t count(const WordTableModel& table) { return table.rows.size(); }
    static RowObject* make(const std::shared_ptr<WordTableModel>& table, size_t index) {
        return new RowObject(table, table->rows[index], index);
    }
};

class RowsObject : public LinesObject<RowLines> {
  public:
    using LinesObject::LinesObject;

    HRESULT get_Last(Word::Row** row) override {
        if (const HRESULT entered = enter("Rows.Last"); entered != S_OK) return entered;
        if (table_->rows.empty()) return fail(WordServer::noSuchMember);
        return handOutRow(table_->rows.size() - 1, row);
    }
    // Inserts an empty row above the given one, or at the end when the argument is of type
    // VT_ERROR, the form an omitted argument takes. Appending to three rows gives at = 3, and
    // min(3, 2) = 2 picks the last row's width; inserting above the second gives at = 1 and that
    // row's width. A table without rows gets a row of one cell.
    HRESULT Add(VARIANT* beforeRow, Word::Row** row) override {
        if (const HRESULT entered = enter("Rows.Add"); entered != S_OK) return entered;
        if (beforeRow == nullptr) return E_POINTER;
        size_t at = table_->rows.size();
        if (beforeRow->vt == VT_DISPATCH) {
            const HRESULT found = indexOf(beforeRow->pdispVal, at);
            if (found != S_OK) return found;
        } else if (beforeRow->vt != VT_ERROR) {
            return DISP_E_TYPEMISMATCH;
        }
        // As wide as the row it takes its formatting from: the one it is
        // inserted above, or the last.
        const size_t width =
            table_->rows.empty()
                ? 1
                : table_->rows[std::min(at, table_->rows.size() - 1)]->cells.size();
        auto added = std::make_shared<WordRowModel>();
        added->cells.assign(width, std::wstring());
        // The insertion shifts later rows by one, which is why row and cell objects search for
        // their row and do not rely on a stored index.
        table_->rows.insert(table_->rows.begin() + static_cast<std::ptrdiff_t>(at), added);
        return handOutRow(at, row);
    }

  private:
    HRESULT handOutRow(size_t index, Word::Row** row) {
        return handOut(RowLines::make(table_, index), row);
    }
    // The index of one of this table's rows; E_INVALIDARG for anything else.
    HRESULT indexOf(IDispatch* candidate, size_t& at) const {
        com_ptr<IUnknown> identity;
        if (candidate == nullptr ||
            FAILED(com_ptr<IDispatch>(candidate).query(rowIdentity, identity)))
            return E_INVALIDARG;
        // Valid only because a successful query for rowIdentity yields a RowObject's own address;
        // identity holds the object while it is used.
        auto* given = reinterpret_cast<RowObject*>(identity.get());
        // Compares the models and not the COM objects, so a row obtained through another Rows
        // object of the same table is accepted, and a row of another table is refused.
        if (given->table() != table_) return E_INVALIDARG;
        at = given->index();
        return at < table_->rows.size() ? S_OK : E_INVALIDARG;
    }
};

// The width of the widest row, as rows may differ: rows of 2, 3 and 1 cells make 3 columns. A
// table without rows has none.
size_t columnCount(const WordTableModel& table) {
    size_t count = 0;
    for (const auto& row : table.rows) count = std::max(count, row->cells.size());
    return count;
}

class ColumnObject : public WordObject<Word::Column> {
  public:
    ColumnObject(std::shared_ptr<WordTableModel> table, size_t column)
        : WordObject(Word::IID_Column), table_(std::move(table)), column_(column) {}

    HRESULT get_Cells(Word::Cells** cells) override {
        if (const HRESULT entered = enter("Column.Cells"); entered != S_OK) return entered;
        std::vector<CellsObject::Place> places;
        // Rows too short to reach this column are left out, so the n-th cell of a column need not
        // lie in the n-th row. With rows of 2, 3 and 1 cells, the third column has a single cell,
        // from the second row.
        for (size_t i = 0; i < table_->rows.size(); ++i)
            if (column_ < table_->rows[i]->cells.size())
                places.push_back({table_->rows[i], column_, i});
        return handOut(new CellsObject(table_, std::move(places)), cells);
    }

  private:
    std::shared_ptr<WordTableModel> table_;
    size_t column_;
};

// The column counterpart of RowLines. Its count walks all the rows, since the model stores no
// column count.
struct ColumnLines {
    using Interface = Word::Columns;
    using Line = Word::Column;
    static constexpr const IID& kIid = Word::IID_Columns;
    static constexpr const char* kCount = "Columns.Count";
    static constexpr const char* kItem = "Columns.Item";
    static size_t count(const WordTableModel& table) { return columnCount(table); }
    static ColumnObject* make(const std::shared_ptr<WordTableModel>& table, size_t index) {
        return new ColumnObject(table, index);
    }
};

using ColumnsObject = LinesObject<ColumnLines>;

class TableObject : public WordObject<Word::Table> {
  public:
    explicit TableObject(std::shared_ptr<WordTableModel> table)
        : WordObject(Word::IID_Table), table_(std::move(table)) {}

    HRESULT get_Rows(Word::Rows** rows) override {
        if (const HRESULT entered = enter("Table.Rows"); entered != S_OK) return entered;
        return handOut(new RowsObject(table_), rows);
    }
    HRESULT get_Columns(Word::Columns** columns) override {
        if (const HRESULT entered = enter("Table.Columns"); entered != S_OK) return entered;
        return handOut(new ColumnsObject(table_), columns);
    }
    HRESULT Cell(long row, long column, Word::Cell** cell) override {
        if (const HRESULT entered = enter("Table.Cell"); entered != S_OK) return entered;
        const auto& rows = table_->rows;
        // The order matters: the row must be known to exist before its own width is read. The
        // column is checked against that row and not the table's widest, so a column that exists
        // elsewhere can still be missing here.
        if (row < 1 || static_cast<size_t>(row) > rows.size() || column < 1 ||
            static_cast<size_t>(column) > rows[static_cast<size_t>(row - 1)]->cells.size())
            return fail(WordServer::noSuchMember);
        const size_t index = static_cast<size_t>(row - 1);
        return handOut(new CellObject(table_, rows[index], static_cast<size_t>(column - 1), index),
                       cell);
    }

  private:
    std::shared_ptr<WordTableModel> table_;
};

class TablesObject : public WordObject<Word::Tables> {
  public:
    explicit TablesObject(std::shared_ptr<WordDocumentModel> document)
        : WordObject(Word::IID_Tables), document_(std::move(document)) {}

    HRESULT get_Count(long* count) override {
        if (const HRESULT entered = enter("Tables.Count"); entered != S_OK) return entered;
        if (count == nullptr) return E_POINTER;
        *count = static_cast<long>(document_->tables.size());
        return S_OK;
    }
    HRESULT Item(long index, Word::Table** table) override {
        if (const HRESULT entered = enter("Tables.Item"); entered != S_OK) return entered;
        if (index < 1 || static_cast<size_t>(index) > document_->tables.size())
            return fail(WordServer::noSuchMember);
        return handOut(new TableObject(document_->tables[static_cast<size_t>(index - 1)]), table);
    }

  private:
    std::shared_ptr<WordDocumentModel> document_;
};

class DocumentObject : public WordObject<Word::_Document> {
  public:
    explicit DocumentObject(std::shared_ptr<WordDocumentModel> document)
        : WordObject(Word::IID__Document), document_(std::move(document)) {}

    HRESULT get_Tables(Word::Tables** tables) override {
        if (const HRESULT entered = enter("Document.Tables"); entered != S_OK) return entered;
        return handOut(new TablesObject(document_), tables);
    }
    HRESULT SaveAs2(VARIANT* fileName) override {
        if (const HRESULT entered = enter("Document.SaveAs2"); entered != S_OK) return entered;
        if (fileName == nullptr) return E_POINTER;
        if (fileName->vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
        // A null name, a name that cannot be put into UTF-8 and a failed write all give the client
        // the same cannotSave. The tests run in this order so that the encoder never gets null and
        // nothing is written under a half-converted name.
        std::string path;
        if (fileName->bstrVal == nullptr || !utf8::encode(fileName->bstrVal, path) ||
            !saveWordFile(*document_, path))
            return fail(WordServer::cannotSave);
        return S_OK;
    }

  private:
    std::shared_ptr<WordDocumentModel> document_;
};

// Automation passes an omitted optional argument as a VT_ERROR holding DISP_E_PARAMNOTFOUND;
// another error value is not an omission.
bool omitted(const VARIANT& value) {
    return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

// Whether a template name is the path of a .docx file.
bool isFilePath(const std::wstring& name) {
    const std::wstring extension = L".DOCX";
    // Case does not matter, as templateKey raises it: "a.Docx" is a path. The name must be longer
    // than the extension, so ".docx" alone is looked up as a named template; this test also keeps
    // the subtraction from going below zero.
    return name.size() > extension.size() &&
           templateKey(name.substr(name.size() - extension.size())) == extension;
}

// Fills a new document from its template: a .docx file, or a named set of
// tables.
HRESULT readTemplate(WordDocumentModel& made) {
    if (isFilePath(made.templateName)) {
        std::string path;
        if (!utf8::encode(made.templateName.c_str(), path)) return WordServer::fileNotFound;
        return openWordFile(path, made);
    }
    auto found = state().templates.find(templateKey(made.templateName));
    if (found == state().templates.end()) return WordServer::fileNotFound;
    // The stored template holds plain texts from which the document's table models are built, so
    // edits to the document leave the template as it was for the next one.
    for (const auto& table : found->second) made.tables.push_back(WordTableModel::of(table));
    return S_OK;
}

class DocumentsObject : public WordObject<Word::Documents> {
  public:
    explicit DocumentsObject(std::shared_ptr<WordProcess> process)
        : WordObject(Word::IID_Documents), process_(std::move(process)) {}

    HRESULT get_Count(long* count) override {
        if (const HRESULT entered = enter("Documents.Count"); entered != S_OK) return entered;
        if (count == nullptr) return E_POINTER;
        *count = static_cast<long>(process_->documents.size());
        return S_OK;
    }
    HRESULT Item(VARIANT* index, Word::_Document** document) override {
        if (const HRESULT entered = enter("Documents.Item"); entered != S_OK) return entered;
        if (index == nullptr) return E_POINTER;
        // Only a 32-bit integer is taken as an index; a document's name or an integer of another
        // size is a type mismatch.
        if (index->vt != VT_I4) return DISP_E_TYPEMISMATCH;
        if (index->lVal < 1 || static_cast<size_t>(index->lVal) > process_->documents.size())
            return fail(WordServer::noSuchMember);
        return handOut(
            new DocumentObject(process_->documents[static_cast<size_t>(index->lVal - 1)]),
            document);
    }
    HRESULT Close(VARIANT*, VARIANT*, VARIANT*) override {
        if (const HRESULT entered = enter("Documents.Close"); entered != S_OK) return entered;
        // Drops all documents from the process without saving them. A document object still held
        // by a client keeps its model and can go on reading, editing and saving it.
        process_->documents.clear();
        return S_OK;
    }
    HRESULT Add(VARIANT* templateName, VARIANT* newTemplate, Word::_Document** document) override {
        if (const HRESULT entered = enter("Documents.Add"); entered != S_OK) return entered;
        if (templateName == nullptr || newTemplate == nullptr) return E_POINTER;
        if ((templateName->vt != VT_BSTR && !omitted(*templateName)) ||
            (newTemplate->vt != VT_BOOL && !omitted(*newTemplate)))
            return DISP_E_TYPEMISMATCH;
        // Filled completely before it is listed, so a template that cannot be found or read leaves
        // the process's documents unchanged. With the name omitted, null or empty, the new
        // document has no tables.
        auto made = std::make_shared<WordDocumentModel>();
        if (templateName->vt == VT_BSTR && SysStringLen(templateName->bstrVal) > 0) {
            made->templateName.assign(templateName->bstrVal, SysStringLen(templateName->bstrVal));
            const HRESULT read = readTemplate(*made);
            if (read != S_OK) return fail(read);
        }
        // Listed before it is handed out, so it counts in Documents.Count whatever handOut
        // returns.
        process_->documents.push_back(made);
        return handOut(new DocumentObject(made), document);
    }

  private:
    std::shared_ptr<WordProcess> process_;
};

// The top of the object tree. It shares ownership of its process, so it goes on working with that
// process after another start or a reset has replaced the one in state().
class ApplicationObject : public WordObject<Word::_Application> {
  public:
    explicit ApplicationObject(std::shared_ptr<WordProcess> process)
        : WordObject(IID__Application), process_(std::move(process)) {}

    HRESULT put_Visible(VARIANT_BOOL visible) override {
        if (const HRESULT entered = enter("Application.Visible"); entered != S_OK) return entered;
        process_->visible = visible;
        return S_OK;
    }
    HRESULT get_Visible(VARIANT_BOOL* visible) override {
        if (const HRESULT entered = enter("Application.Visible"); entered != S_OK) return entered;
        if (visible == nullptr) return E_POINTER;
        *visible = process_->visible != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Documents(Word::Documents** documents) override {
        if (const HRESULT entered = enter("Application.Documents"); entered != S_OK) return entered;
        return handOut(new DocumentsObject(process_), documents);
    }

  private:
    std::shared_ptr<WordProcess> process_;
};

// Starts a word processor, enters it in the running-object table and hands
// out its application with one reference.
Word::_Application* start(VARIANT_BOOL visible) {
    auto process = std::make_shared<WordProcess>();
    process->visible = visible;
    state().process = process;
    ++state().started;
    auto* application = new ApplicationObject(process);
    // The registration is written into the process record, where leaveRunningTable later finds it
    // to undo this entry.
    state().control.enterRunningTable(application, WordServer::clsid, &process->registration);
    return application;
}

// The class factory's function. The enter check comes before start, so a refused creation starts
// no process and is not counted.
HRESULT create(REFIID iid, void** object) {
    const HRESULT entered = state().control.enter("Create");
    if (entered != S_OK) return entered;
    com_ptr<Word::_Application> application;
    // attach takes over the one reference from start without adding another. QueryInterface then
    // gives the client its own, and the local one is dropped on return; a failed query therefore
    // leaks no reference, though the process has been started.
    application.attach(start(0));
    return application->QueryInterface(iid, object);
}

}  // namespace

void WordServer::install() {
    ClassRegistry::install(L"Word.Application", clsid, create);
}

void WordServer::uninstall() {
    ClassRegistry::uninstall(clsid);
}

// Gives the same function that install registers, for creating an application without going
// through the registry.
ClassRegistry::Factory WordServer::factory() {
    return create;
}

// Starts a process as though a user had, with no client holding its application: the reference
// from start is released at once, while state() keeps the process record.
void WordServer::launch(bool visible) {
    start(visible ? 1 : 0)->Release();
}

void WordServer::leaveRunningTable() {
    if (auto& process = state().process; process != nullptr)
        state().control.leaveRunningTable(&process->registration);
}

// Returns the server to its state before any start. The running-object table must be left before
// process is reset, because the registration needed for that is stored in the process. Objects
// that clients still hold keep their own models.
void WordServer::reset() {
    uninstall();
    leaveRunningTable();
    state().process.reset();
    state().templates.clear();
    state().started = 0;
    state().control.resetControls();
}

// Replaces a template already stored under the same name, whatever its case. A name ending in
// .docx with something before it would not be found, as readTemplate takes such a name for a file
// path.
void WordServer::addTemplate(const std::wstring& name, const Tables& tables) {
    state().templates[templateKey(name)] = tables;
}

StandInServer& WordServer::control() {
    return state().control;
}

// Counts starts through both create and launch since the last reset, not the processes still in
// use.
long WordServer::started() {
    return state().started;
}

// A recorded process is not enough: leaveRunningTable keeps the record, so the registration is
// tested as well.
bool WordServer::running() {
    return state().process != nullptr && state().process->registration != 0;
}

VARIANT_BOOL WordServer::visibleValue() {
    return state().process != nullptr ? state().process->visible : 0;
}

// Returns a reference into the current process's own list, so it must not be kept across a reset
// or another start, either of which may free that list. Without a process it refers to a permanent
// empty list.
const std::vector<std::shared_ptr<WordDocumentModel>>& WordServer::documents() {
    static const auto* none = new std::vector<std::shared_ptr<WordDocumentModel>>;
    return state().process != nullptr ? state().process->documents : *none;
}
