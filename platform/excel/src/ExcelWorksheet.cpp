#include "ExcelWorksheet.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "ScopeGuard.h"
#include "Utf8.h"

namespace {

// The first cell of row at or after column.
template <class Row>
auto columnPlace(Row& row, long column) {
    return std::lower_bound(
        row.begin(), row.end(), column,
        [](const ExcelWorksheet::Cell& cell, long wanted) { return cell.column < wanted; });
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
    Row& cells = rowAt(row);
    // A cell after the last of its row, as a fill puts them, is made in its
    // place; any other is made first and then moved where it goes.
    if (cells.empty() || cells.back().column < column) {
        Cell& made = cells.emplace_back(Cell{column, false, std::string()});
        auto unmake = scopeExit([&cells] { cells.pop_back(); });  // when memory runs out
        setText(made, text, length);
        unmake.release();
        ++count_;
        return;
    }
    Cell cell{column, false, std::string()};
    setText(cell, text, length);
    place(cells, std::move(cell));
}

void ExcelWorksheet::setText(Cell& cell, const wchar_t* text, size_t length) {
    cell.wide = !utf8::encode(text, length, cell.bytes);
    if (cell.wide) cell.bytes.assign(reinterpret_cast<const char*>(text), length * sizeof(wchar_t));
}

std::wstring ExcelWorksheet::text(long row, long column) const {
    auto found = rows_.find(row);
    if (found == rows_.end()) return std::wstring();
    auto cell = columnPlace(found->second, column);
    return cell != found->second.end() && cell->column == column ? cell->text() : std::wstring();
}

ExcelWorksheet::Row& ExcelWorksheet::rowAt(long number) {
    if (recent_ != rows_.end() && recent_->first == number) return recent_->second;
    const bool afterLast = rows_.empty() || rows_.rbegin()->first < number;
    auto place = afterLast ? rows_.end() : rows_.lower_bound(number);
    if (place == rows_.end() || place->first != number) {
        place = rows_.emplace_hint(place, number, Row());
        // A sheet's rows are mostly as wide as each other: a new last row
        // gets room for as many cells as the row before it.
        if (afterLast && place != rows_.begin())
            place->second.reserve(std::prev(place)->second.size());
    }
    recent_ = place;
    return place->second;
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
    auto found = rows_.find(row);
    if (found == rows_.end()) return;
    auto cell = columnPlace(found->second, column);
    if (cell == found->second.end() || cell->column != column) return;
    found->second.erase(cell);
    --count_;
    if (!found->second.empty()) return;
    if (found == recent_) recent_ = rows_.end();
    rows_.erase(found);
}
