#pragma once

#include <string>

#include "ExcelWorkbook.h"

// Writes a workbook as an .xlsx file at path (UTF-8): every sheet by name, in
// order, every cell as text in its address. The workbook is made in memory,
// and the file then replaced as every save replaces one (file_replace::
// replaceFile): as a whole or left as it was, a link followed, its mode and
// owner kept. False when it cannot be written, with nothing printed; always
// false in a build without the file formats.
bool writeXlsx(const ExcelWorkbook& book, const std::string& path);
