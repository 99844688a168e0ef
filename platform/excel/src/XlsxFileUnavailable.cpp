#include "XlsxFile.h"

// This build has no spreadsheet file format: every save fails, as a save to a
// place that cannot be written does.
bool writeXlsx(const ExcelWorkbook&, const std::string&) {
    return false;
}
