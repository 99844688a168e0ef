#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ExcelWorksheet.h"

// One workbook of the stand-in spreadsheet server: a name and its sheets in
// order.
struct ExcelWorkbook {
    std::wstring name;
    std::vector<std::shared_ptr<ExcelWorksheet>> sheets;
};
