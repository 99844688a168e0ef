#pragma once

#include <string>
#include <vector>

// One row of a table of the stand-in word processor: the texts of its cells,
// left to right, without the end-of-cell mark (paragraphs inside a cell are
// separated by "\r").
struct WordRowModel {
    std::vector<std::wstring> cells;
};
