#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ExcelWorkbook.h"

// The workbooks of a spreadsheet server written out as one text, and read
// back into copies of them, so that they can cross to another process in an
// automation string (fields as ImageText writes them): the active workbook's
// place, then each workbook's name, each sheet's name and each cell's row,
// column and text.
class WorkbookImage {
  public:
    using Workbooks = std::vector<std::shared_ptr<ExcelWorkbook>>;

    static std::wstring write(const Workbooks& books, const std::shared_ptr<ExcelWorkbook>& active);
    // False for a text that write did not make.
    static bool read(const std::wstring& image, Workbooks& books,
                     std::shared_ptr<ExcelWorkbook>& active);
};
