#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One worksheet of the stand-in spreadsheet server: its name and the texts of
// its cells by row and, within a row, by column (both counted from 1, a row
// up to the sheet's 1048576). Only cells that hold a text are stored, in the
// order the file lists them, each text in UTF-8 as the file takes it, so that
// a save writes them out as they are kept. The rows are one array by number,
// so that a row is found and a sheet freed without a node per row; a sheet
// is mostly filled in order, row after row: such a cell is added at the end
// of its row, with no search.
class ExcelWorksheet {
  public:
    struct Cell {
        long column;
        // A text with no UTF-8 form that reads back the same (one holding a
        // NUL or a lone surrogate) is kept as the bytes of its wide characters.
        bool wide;
        std::string bytes;

        std::wstring text() const;
    };
    // A row's cells, by column. A cell put before others of its row moves
    // them, at most the sheet's 16384 columns.
    using Row = std::vector<Cell>;

    std::wstring name;

    // Sets the text of a cell to the length characters at text; an empty text
    // empties the cell.
    void put(long row, long column, const wchar_t* text, size_t length);
    // The text of a cell, empty when it holds none.
    std::wstring text(long row, long column) const;
    // The cells that hold a text.
    size_t count() const { return count_; }
    // The rows up to the last that holds a cell: rows()[n - 1] is row n, empty
    // when it holds none.
    const std::vector<Row>& rows() const { return rows_; }

  private:
    // Puts cell into row, which holds one of a later column.
    void place(Row& row, Cell cell);
    void erase(long row, long column);
    // Drops the empty rows after the last that holds a cell.
    void dropEmptyRows();

    std::vector<Row> rows_;
    size_t count_ = 0;
};
