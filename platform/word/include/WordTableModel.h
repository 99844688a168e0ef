#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WordRowModel.h"

// One table of the stand-in word processor: its rows, top to bottom. A row
// keeps its identity when rows are inserted above it.
struct WordTableModel {
    std::vector<std::shared_ptr<WordRowModel>> rows;

    // A table of the given cell texts, row by row.
    static std::shared_ptr<WordTableModel> of(const std::vector<std::vector<std::wstring>>& texts) {
        auto table = std::make_shared<WordTableModel>();
        for (const auto& row : texts)
            table->rows.push_back(std::make_shared<WordRowModel>(WordRowModel{row}));
        return table;
    }
    // The cell texts, row by row.
    std::vector<std::vector<std::wstring>> texts() const {
        std::vector<std::vector<std::wstring>> result;
        for (const auto& row : rows) result.push_back(row->cells);
        return result;
    }
};
