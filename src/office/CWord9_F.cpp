/*
 * Drives the word processor through its dual interfaces: Init obtains the application and its
 * documents collection, NewDoc adds a document to that collection, GetTable picks a table out of a
 * document, and the remaining operations add rows to such a table or fill its cells. Documents,
 * tables and cells come in as plain IDispatch pointers and are turned into typed references before
 * the guarded region starts, so an argument of another kind ends the operation without a box.
 * Inside the region check raises results other than S_OK, which stops the work there; rows and
 * cells changed before that stay changed. NewDoc needs the collection that Init stores.
 */
#include "CWord9_F.h"

#include "AutomationGuard.h"
#include "CodePageApi.h"
#include "ComRuntime.h"
#include "OptionalArgument.h"
#include "unique_variant.h"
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

using automation::callee;
using automation::check;
using automation::guarded;
using automation::typedReference;

namespace {

const wchar_t* const programId = L"word.application";

// "请安装 Word!\n错误:", the module's one narrow text, kept as GBK bytes.
const char installPrefix[] = "\xC7\xEB\xB0\xB2\xD7\xB0 Word!\n\xB4\xED\xCE\xF3:";
constexpr UINT gbkCodePage = 936;

// The prefix as wide text, decoded from GBK whatever the thread's code page.
CString installPrefixText() {
    CString text;
    // With -1 as source length the count includes the terminating null: the 19 bytes, null
    // included, give 14 units. A result of 1 would be an empty text and 0 a failed conversion;
    // both return empty.
    const int length = MultiByteToWideChar(gbkCodePage, 0, installPrefix, -1, nullptr, 0);
    if (length <= 1) return text;
    wchar_t* buffer = text.GetBuffer(length);
    MultiByteToWideChar(gbkCodePage, 0, installPrefix, -1, buffer, length);
    // Sets the length at the first null, so the converted terminator does not count as part of the
    // text.
    text.ReleaseBuffer();
    return text;
}

// Inserts a new row of rows directly above before.
void addRowAbove(const com_ptr<Word::Rows>& rows, const com_ptr<Word::Row>& before) {
    unique_variant argument;
    VARIANT* value = argument.put();
    value->vt = VT_DISPATCH;
    value->pdispVal = com_ptr<Word::Row>(before).detach();  // the value holds its own reference
    com_ptr<Word::Row> added;
    check(callee(rows)->Add(value, added.put()));
}

// The cells of line number index of lines (a table's rows or columns); false
// when index is out of range.
template <class Lines, class Line>
bool cellsOfLine(const com_ptr<Lines>& lines, long index, com_ptr<Word::Cells>& cells) {
    long count = 0;
    check(callee(lines)->get_Count(&count));
    // Tested before Item is called, so that a bad index is a plain false and not an automation
    // error with a box. Of 5 lines, 1 to 5 pass; 0 and 6 leave cells untouched.
    if (index < 1 || index > count) return false;
    com_ptr<Line> line;
    check(callee(lines)->Item(index, line.put()));
    check(callee(line)->get_Cells(cells.put()));
    return true;
}

// A cell's text as a look-up key: without the end-of-cell mark and the
// paragraph breaks before it, compared as wide text.
CString lookupKey(BSTR text) {
    // A null string has length 0 and gives an empty key. Only the tail is cut: "Name\r\a" goes
    // from 6 characters to 4, while "a\rb\r\a" keeps its inner break as "a\rb".
    int length = static_cast<int>(SysStringLen(text));
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\a')) --length;
    return CString(text, length);
}

}  // namespace

CWord9_F::CWord9_F() : m_bInit(false) {}

// The references are released here, so the object has to be destroyed while COM is still
// initialised on the thread.
CWord9_F::~CWord9_F() {
    m_pApp.reset();
    m_pDocs.reset();
    m_bInit = false;
}

// COM must already be initialised on the calling thread. m_pApp is assigned only once the
// application interface is held, so a failure leaves it null and a later Init tries again.
// Whatever goes wrong with a running instance is passed over in silence, and a new one is created.
void CWord9_F::connect() {
    CLSID clsid;
    if (CLSIDFromProgID(programId, &clsid) == S_OK) {
        com_ptr<IUnknown> running;
        if (GetActiveObject(clsid, nullptr, running.put()) == S_OK) {
            com_ptr<Word::_Application> application;
            if (running.query(Word::IID__Application, application) == S_OK) {
                m_pApp = std::move(application);
                return;
            }
        }
    }
    // Asked again because the first attempt dropped its result; here a program that is not
    // registered raises its own error code for the box.
    check(CLSIDFromProgID(programId, &clsid));
    com_ptr<IUnknown> created;
    check(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, created.put_void()));
    check(OleRun(created.get()));
    com_ptr<Word::_Application> application;
    check(created.query(Word::IID__Application, application));
    m_pApp = std::move(application);
}

// Safe to repeat in part: references already held are kept, so a second call changes only the
// visibility, and one after a failed get_Documents asks for the collection again.
bool CWord9_F::Init(bool visible) {
    m_bInit = automation::guardedWith(
        [&] {
            if (!m_pApp) connect();
            check(callee(m_pApp)->put_Visible(visible ? 1 : 0));
            if (!m_pDocs) check(callee(m_pApp)->get_Documents(m_pDocs.put()));
            return true;
        },
        false,
        [](const _com_error& error) {
            // Returned as a CString by value: the temporary lives until the report call it is
            // passed to has returned, so the box reads valid text.
            CString text = installPrefixText();
            if (const wchar_t* message = automation::reason(error)) text += message;
            return text;
        },
        L"运行 Word!");
    return m_bInit;
}

IDispatch* CWord9_F::NewDoc(const wchar_t* templateName) {
    // guarded takes its result type from the failure value, so null is cast to IDispatch*; a bare
    // nullptr would make the type nullptr_t.
    return guarded(
        [&]() -> IDispatch* {
            unique_bstr name = automation::automationString(templateName);
            unique_variant templateArgument;
            VARIANT* value = templateArgument.put();
            // Ownership of the string passes to the variant; without release both would free it.
            value->bstrVal = name.release();
            value->vt = VT_BSTR;
            com_ptr<Word::_Document> document;
            check(callee(m_pDocs)->Add(value, &optionalArgument, document.put()));
            // Gives the reference to the caller, who must release it.
            return document.detach();
        },
        static_cast<IDispatch*>(nullptr));
}

IDispatch* CWord9_F::GetTable(IDispatch* document, long index) {
    const auto typed = typedReference<Word::_Document>(document, Word::IID__Document);
    if (!typed) return nullptr;
    return guarded(
        [&]() -> IDispatch* {
            com_ptr<Word::Tables> tables;
            check(callee(typed)->get_Tables(tables.put()));
            long count = 0;
            check(callee(tables)->get_Count(&count));
            if (index < 1 || index > count) return nullptr;
            com_ptr<Word::Table> table;
            check(callee(tables)->Item(index, table.put()));
            return table.detach();
        },
        static_cast<IDispatch*>(nullptr));
}

bool CWord9_F::NewRows(IDispatch* table, long row, long count) {
    const auto typed = typedReference<Word::Table>(table, Word::IID_Table);
    if (!typed) return false;
    return guarded(
        [&] {
            com_ptr<Word::Rows> rows;
            check(callee(typed)->get_Rows(rows.put()));
            long rowCount = 0;
            check(callee(rows)->get_Count(&rowCount));
            // The count is read once, before the table grows. With row 3 and count 2, the first
            // pass inserts above row 3, the second above row 4, where the old row 3 now stands; it
            // ends as row 5, below the new rows 3 and 4.
            if (row < 1 || row > rowCount) return false;
            // The row that was number row moves down by one with each insertion.
            for (long i = 0; i < count; ++i) {
                com_ptr<Word::Row> before;
                check(callee(rows)->Item(row + i, before.put()));
                addRowAbove(rows, before);
            }
            return true;
        },
        false);
}

bool CWord9_F::NewRows(IDispatch* table, long count) {
    const auto typed = typedReference<Word::Table>(table, Word::IID_Table);
    if (!typed) return false;
    return guarded(
        [&] {
            com_ptr<Word::Rows> rows;
            check(callee(typed)->get_Rows(rows.put()));
            com_ptr<Word::Row> last;
            // Fetched once: the loop relies on last still meaning the same row after each
            // insertion. In a table of 4 rows, a count of 2 makes new rows 4 and 5, and the old
            // last row becomes row 6.
            check(callee(rows)->get_Last(last.put()));
            for (long i = 0; i < count; ++i) addRowAbove(rows, last);
            return true;
        },
        false);
}

// The results double as HRESULTs for setDataToLine: 0 is S_OK and passes check, 1 is S_FALSE and
// raises there.
long CWord9_F::SetDataToCells(IDispatch* cells, long start, const CStringArray& values) {
    const auto typed = typedReference<Word::Cells>(cells, Word::IID_Cells);
    if (!typed) return 0;
    return guarded(
        [&] {
            const long size = values.GetSize();
            long count = 0;
            check(callee(typed)->get_Count(&count));
            if (start < 1 || start > count) return 0L;
            // Cells count from 1, values from 0. With 4 cells, start 3 and three values, the first
            // two go to cells 3 and 4 and the third is dropped.
            for (long i = 0, n = start; n <= count && i < size; ++i, ++n) {
                com_ptr<Word::Cell> cell;
                if (callee(typed)->Item(n, cell.put()) != S_OK) break;  // stops quietly
                com_ptr<Word::Range> range;
                check(callee(cell)->get_Range(range.put()));
                const unique_bstr text = automation::libraryString(values.GetAt(i));
                check(callee(range)->put_Text(text.get()));
            }
            return 0L;
        },
        1L);
}

// Columns and rows differ only in how the cells are obtained; the writing is shared. start is not
// tested here: SetDataToCells answers 0 when it is out of range, so the result is true with
// nothing written.
bool CWord9_F::setDataToLine(IDispatch* table, bool column, long index, long start,
                             const CStringArray& values) {
    const auto typed = typedReference<Word::Table>(table, Word::IID_Table);
    if (!typed) return false;
    return guarded(
        [&] {
            com_ptr<Word::Cells> cells;
            if (column) {
                com_ptr<Word::Columns> columns;
                check(callee(typed)->get_Columns(columns.put()));
                if (!cellsOfLine<Word::Columns, Word::Column>(columns, index, cells)) return false;
            } else {
                com_ptr<Word::Rows> rows;
                check(callee(typed)->get_Rows(rows.put()));
                if (!cellsOfLine<Word::Rows, Word::Row>(rows, index, cells)) return false;
            }
            // A failure inside was reported there; raised again, it is
            // reported once more here, with the text for its result.
            check(static_cast<HRESULT>(SetDataToCells(cells.get(), start, values)));
            return true;
        },
        false);
}

bool CWord9_F::SetDataToCol(IDispatch* table, long column, long startRow,
                            const CStringArray& values) {
    return setDataToLine(table, true, column, startRow, values);
}

bool CWord9_F::SetDataToRow(IDispatch* table, long row, long startColumn,
                            const CStringArray& values) {
    return setDataToLine(table, false, row, startColumn, values);
}

bool CWord9_F::SetDataToTable(IDispatch* table, const CMapStringToString& map) {
    const auto typed = typedReference<Word::Table>(table, Word::IID_Table);
    if (!typed) return false;
    return guarded(
        [&] {
            com_ptr<Word::Cell> cell;
            check(callee(typed)->Cell(1, 1, cell.put()));
            // Follows each cell's successor instead of counting rows and columns, so rows of
            // unequal length need no special handling. The walk ends when get_Next succeeds with a
            // null cell.
            while (cell) {
                com_ptr<Word::Range> range;
                check(callee(cell)->get_Range(range.put()));
                unique_bstr text;
                check(callee(range)->get_Text(text.put()));
                CString value;
                // A cell whose text is no key stays as it is. A replacement is not looked up
                // again, even if it equals another key, because the walk moves on.
                if (map.Lookup(lookupKey(text.get()), value)) {
                    const unique_bstr replacement = automation::libraryString(value);
                    check(callee(range)->put_Text(replacement.get()));
                }
                com_ptr<Word::Cell> next;
                check(callee(cell)->get_Next(next.put()));
                cell = std::move(next);
            }
            return true;
        },
        false);
}
