#pragma once

#include <map>
#include <string>
#include <utility>

// One worksheet of the stand-in spreadsheet server: its name and the texts of
// its cells by (row, column), both counted from 1. Only cells that hold a
// text are stored, so a sheet can be written out cell by cell.
struct ExcelWorksheet {
    using CellKey = std::pair<long, long>;

    std::wstring name;
    std::map<CellKey, std::wstring> cells;

    // The text of a cell, empty when it holds none.
    std::wstring text(long row, long column) const {
        auto found = cells.find({row, column});
        return found != cells.end() ? found->second : std::wstring();
    }
};
