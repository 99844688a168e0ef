#pragma once

#include <string>

#include "ExcelWorkbook.h"

// Writes a workbook as an .xlsx file at path (UTF-8): every sheet by name, in
// order, every cell as text in its address. The file is replaced as a whole or
// left as it was. False when it cannot be written; always false in a build
// without the file formats.
bool writeXlsx(const ExcelWorkbook& book, const std::string& path);
