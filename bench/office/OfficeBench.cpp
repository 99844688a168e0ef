// The spreadsheet and word-processor exports against baselines in this binary
// that make the very same server calls directly: WriteToExcel and
// SetDataToTable over 10^3 to 10^5 cells, SetDataToRow over rows of 10^3 to
// 10^5 cells.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "CExcelOper.h"
#include "CWord9_F.h"
#include "ComRuntime.h"
#include "ExcelServer.h"
#include "InvokeMember.h"
#include "OfficeServers.h"
#include "WordServer.h"
#include "com_ptr.h"
#include "unique_bstr.h"
#include "word/Cell.h"
#include "word/Cells.h"
#include "word/Range.h"
#include "word/Row.h"
#include "word/Rows.h"
#include "word/Table.h"

namespace {

// Both sizes and rows fit this: 1000 cells make 100 full rows.
constexpr int kColumns = 10;

// Constructed before any benchmark in this file runs and kept until the program ends.
const OfficeServers servers;

// --- spreadsheet ---

// One call of a member of a spreadsheet object, with at most one argument.
VARIANT invoke(IDispatch* object, DISPID id, WORD kind, const VARIANT* argument = nullptr) {
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO report = {};
    // A property put is given no place for a result, so the returned VARIANT stays empty and needs
    // no clearing. For the other kinds the caller owns the result and must clear it.
    require(invokeMember(object, id, kind, argument,
                         kind == DISPATCH_PROPERTYPUT ? nullptr : &result, &report));
    return result;
}

// The caller owns the string and frees it with VariantClear. SysAllocString returns null when
// memory runs out, hence the check before the value is handed on.
VARIANT textValue(const wchar_t* text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text);
    require(value.bstrVal != nullptr);
    return value;
}

void BM_WriteToExcel(benchmark::State& state) {
    CExcelOper excel;
    require(excel.InitExcel() == 1 && excel.AddWorkBook() == 1);
    CStringArray values = cellTexts(state.range(0));
    for (auto _ : state) excel.WriteToExcel(kColumns, values);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same calls without the dispatch driver: the sheet, then per cell its
// range and its value, each text trimmed.
void BM_WriteToExcelBaseline(benchmark::State& state) {
    CExcelOper excel;
    require(excel.InitExcel() == 1 && excel.AddWorkBook() == 1);
    // Borrowed from excel without a reference of its own, so it must not be released here.
    IDispatch* application = excel.m_app.m_lpDispatch;
    CStringArray values = cellTexts(state.range(0));
    // Whole rows only: a remainder smaller than kColumns would be left out. The registered sizes
    // are multiples of ten.
    const int rows = values.GetSize() / kColumns;
    for (auto _ : state) {
        VARIANT name = textValue(L"sheet1");
        VARIANT sheet = invoke(application, 0x1EE, DISPATCH_PROPERTYGET, &name);
        // The caller keeps ownership of an argument in a dispatch call, so it is cleared as soon
        // as the call is over. The sheet itself is held until the end of the iteration, because
        // each range is fetched from it.
        VariantClear(&name);
        VARIANT activated = invoke(sheet.pdispVal, 0x130, DISPATCH_METHOD);
        VariantClear(&activated);
        // Runs through the texts row by row while rows count from 1 and columns from 0: row 3,
        // column 4 takes the text at index 24.
        int next = 0;
        for (int row = 1; row <= rows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                CString address = excel.getRowChar(column);
                address.AppendFormat(L"%d", row);
                VARIANT where = textValue(address);
                VARIANT range = invoke(sheet.pdispVal, 0xC5, DISPATCH_PROPERTYGET, &where);
                VariantClear(&where);
                CString text = values.GetAt(next++);
                // Trims a copy, so the array is unchanged and each iteration has the same trimming
                // to do.
                text.Trim();
                VARIANT value = textValue(text);
                invoke(range.pdispVal, 0x6, DISPATCH_PROPERTYPUT, &value);
                VariantClear(&value);
                // Releases the range of this cell; without it each cell written would leak one
                // reference.
                VariantClear(&range);
            }
        }
        VariantClear(&sheet);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- word processor ---

// A document of one table, rows of the given width, and its first table.
class WordTable {
  public:
    // A new row starts at each multiple of width: 1000 cells of width 10 give 100 rows, and a
    // width equal to cells gives a single row.
    WordTable(int64_t cells, int64_t width) {
        std::vector<std::vector<std::wstring>> rows;
        for (int64_t i = 0; i < cells; ++i) {
            if (i % width == 0) rows.emplace_back();
            // Each tenth cell holds a key, from key0 to key90 in steps of ten: cell 230 holds
            // key30. At width 10 that is the first cell of each row.
            rows.back().push_back(i % 10 == 0 ? L"key" + std::to_wstring(i % 100) : L"cell");
        }
        // Registered first, since NewDoc below asks for the template by this name.
        WordServer::addTemplate(L"bench", {rows});
        require(word.Init(false));
        document = word.NewDoc(L"bench");
        table = word.GetTable(document, 1);
        require(table != nullptr);
    }
    // The body runs before the members are destroyed, so both references are given back while word
    // still exists.
    ~WordTable() {
        table->Release();
        document->Release();
    }
    // A copy would release the same two pointers a second time.
    WordTable(const WordTable&) = delete;
    WordTable& operator=(const WordTable&) = delete;

    CWord9_F word;
    IDispatch* document;
    IDispatch* table;
};

// Keys that map to themselves, so that every run writes the same cells.
CMapStringToString keys() {
    CMapStringToString map;
    // The steps of ten give exactly the ten keys that WordTable writes into its cells.
    for (int i = 0; i < 100; i += 10) {
        const std::wstring key = L"key" + std::to_wstring(i);
        map.SetAt(key.c_str(), key.c_str());
    }
    return map;
}

void BM_SetDataToTable(benchmark::State& state) {
    WordTable word(state.range(0), kColumns);
    const CMapStringToString map = keys();
    for (auto _ : state) require(word.word.SetDataToTable(word.table, map));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same walk through the cells, with the same look-up.
void BM_SetDataToTableBaseline(benchmark::State& state) {
    WordTable word(state.range(0), kColumns);
    const CMapStringToString map = keys();
    com_ptr<Word::Table> table;
    // The typed interface is fetched once before the loop, so the query is not timed.
    require(com_ptr<IDispatch>(word.table).query(Word::IID_Table, table));
    for (auto _ : state) {
        com_ptr<Word::Cell> cell;
        require(table->Cell(1, 1, cell.put()));
        // Follows the cells from the first one and ends when get_Next leaves the pointer empty.
        while (cell) {
            com_ptr<Word::Range> range;
            require(cell->get_Range(range.put()));
            unique_bstr text;
            require(range->get_Text(text.put()));
            int length = static_cast<int>(SysStringLen(text.get()));
            // The text of a cell comes with its end mark, which would make each look-up miss:
            // "key30\r\a" is cut from 7 characters to 5.
            while (length > 0 &&
                   (text.get()[length - 1] == L'\r' || text.get()[length - 1] == L'\a'))
                --length;
            CString value;
            // A cell that holds no key is read but not written, so 1000 cells cost 1000 reads and
            // 100 writes.
            if (map.Lookup(CString(text.get(), length), value)) {
                unique_bstr replacement(SysAllocString(value));
                require(range->put_Text(replacement.get()));
            }
            com_ptr<Word::Cell> next;
            require(cell->get_Next(next.put()));
            cell = std::move(next);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SetDataToRow(benchmark::State& state) {
    // The width equals the number of cells, so the table is one row that takes all the values.
    WordTable word(state.range(0), state.range(0));
    const CStringArray values = cellTexts(state.range(0));
    for (auto _ : state) require(word.word.SetDataToRow(word.table, 1, 1, values));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same calls: the row's cells, then per cell its range and its text.
void BM_SetDataToRowBaseline(benchmark::State& state) {
    WordTable word(state.range(0), state.range(0));
    const CStringArray values = cellTexts(state.range(0));
    com_ptr<Word::Table> table;
    require(com_ptr<IDispatch>(word.table).query(Word::IID_Table, table));
    for (auto _ : state) {
        com_ptr<Word::Rows> rows;
        require(table->get_Rows(rows.put()));
        long count = 0;
        require(rows->get_Count(&count));
        com_ptr<Word::Row> row;
        require(rows->Item(1, row.put()));
        com_ptr<Word::Cells> cells;
        require(row->get_Cells(cells.put()));
        // Replaces the row count fetched above; the loop needs the number of cells.
        require(cells->get_Count(&count));
        // Stops at the shorter of the row and the values. Cells count from 1 and the array from 0,
        // hence n - 1 below.
        for (long n = 1; n <= count && n <= values.GetSize(); ++n) {
            com_ptr<Word::Cell> cell;
            require(cells->Item(n, cell.put()));
            com_ptr<Word::Range> range;
            require(cell->get_Range(range.put()));
            const CString& value = values.GetAt(static_cast<int>(n - 1));
            // Passing the length saves a scan for the terminator and keeps any null character
            // within the text.
            unique_bstr text(SysAllocStringLen(value, static_cast<UINT>(value.GetLength())));
            require(range->put_Text(text.get()));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Gives the sizes 1000, 10000 and 100000. The multiplier has to be set before Range, which uses it
// at once to work out the sizes in between.
BENCHMARK(BM_WriteToExcel)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteToExcelBaseline)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataToTable)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataToTableBaseline)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
// Here the range is the length of the single row, not a number of rows.
BENCHMARK(BM_SetDataToRow)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataToRowBaseline)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
