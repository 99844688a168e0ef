#include "ExcelWorksheet.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ScopeGuard.h"
#include "Utf8.h"

namespace {

// The first cell of row at or after column.
template <class Row>
auto columnPlace(Row& row, long column) {
    // The binary search depends on the column order that place maintains.
    return std::lower_bound(
        row.begin(), row.end(), column,
        [](const ExcelWorksheet::Cell& cell, long wanted) { return cell.column < wanted; });
}

// Sets cell's text to the length characters at text.
void setText(ExcelWorksheet::Cell& cell, const wchar_t* text, size_t length) {
    cell.wide = !utf8::encode(text, length, cell.bytes);
    if (cell.wide) cell.bytes.assign(reinterpret_cast<const char*>(text), length * sizeof(wchar_t));
}

// Row number of rows, made (with the rows before it) when there is none.
ExcelWorksheet::Row& rowAt(std::vector<ExcelWorksheet::Row>& rows, long number) {
    const auto index = static_cast<size_t>(number) - 1;
    if (index < rows.size()) return rows[index];
    // A sheet's rows are mostly as wide as each other: a new last row gets
    // room for as many cells as the last row before it.
    const size_t width = rows.empty() ? 0 : rows.back().size();
    rows.resize(index + 1);
    rows.back().reserve(width);
    return rows.back();
}

}  // namespace

std::wstring ExcelWorksheet::Cell::text() const {
    std::wstring out;
    if (wide) {
        out.resize(bytes.size() / sizeof(wchar_t));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(wchar_t));
    } else {
        utf8::decode(bytes, out);  // made by encode, so well formed
    }
    return out;
}

void ExcelWorksheet::put(long row, long column, const wchar_t* text, size_t length) {
    if (length == 0) {
        erase(row, column);
        return;
    }
    Row& cells = rowAt(rows_, row);
    // A cell after the last of its row, as a fill puts them, is made in its
    // place; any other is made first and then moved where it goes.
    if (cells.empty() || cells.back().column < column) {
        Cell& made = cells.emplace_back(Cell{column, false, std::string()});
        auto unmake = scopeExit([this, &cells] {  // when memory runs out
            cells.pop_back();
            dropEmptyRows();
        });
        setText(made, text, length);
        unmake.release();
        ++count_;
        return;
    }
    Cell cell{column, false, std::string()};
    setText(cell, text, length);
    place(cells, std::move(cell));
}

std::wstring ExcelWorksheet::text(long row, long column) const {
    if (row < 1 || static_cast<size_t>(row) > rows_.size()) return std::wstring();
    const Row& cells = rows_[static_cast<size_t>(row) - 1];
    auto cell = columnPlace(cells, column);
    return cell != cells.end() && cell->column == column ? cell->text() : std::wstring();
}

void ExcelWorksheet::place(Row& row, Cell cell) {
    auto at = columnPlace(row, cell.column);
    if (at->column == cell.column) {
        *at = std::move(cell);
        return;
    }
    row.insert(at, std::move(cell));
    ++count_;
}

void ExcelWorksheet::erase(long row, long column) {
    if (row < 1 || static_cast<size_t>(row) > rows_.size()) return;
    Row& cells = rows_[static_cast<size_t>(row) - 1];
    auto cell = columnPlace(cells, column);
    if (cell == cells.end() || cell->column != column) return;
    cells.erase(cell);
    --count_;
    dropEmptyRows();
}

void ExcelWorksheet::dropEmptyRows() {
    while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
}
