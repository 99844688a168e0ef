#include "XlsxFile.h"

#include <xlsxwriter.h>

#include <string>

#include "FileReplace.h"
#include "MemoryFile.h"
#include "Utf8.h"

namespace {

// Writes one cell's text; false when the format does not take it. A text
// kept as wide characters is written up to its first NUL, where the library's
// strings end, and only when that part has a UTF-8 form.
bool writeCell(lxw_worksheet* worksheet, long row, const ExcelWorksheet::Cell& cell,
               std::string& scratch) {
    const std::string* text = &cell.bytes;
    if (cell.wide) {
        if (!utf8::encode(cell.text().c_str(), scratch)) return false;
        text = &scratch;
    }
    return worksheet_write_string(worksheet, static_cast<lxw_row_t>(row - 1),
                                  static_cast<lxw_col_t>(cell.column - 1), text->c_str(),
                                  nullptr) == LXW_NO_ERROR;
}

// Writes every sheet and cell into a workbook at path; false at the first
// sheet name or cell text the format does not take. A sheet's cells come in
// row order, as the sheet keeps them, so the library may write each row out
// as the next begins, with the text in the cell, rather than keep every cell,
// and a table of every text, until the end.
bool writeTo(const ExcelWorkbook& book, const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    // The library does not check that a scratch file (one per part, until it
    // packs them) took what it wrote, so on a full disk under the temporary
    // folder it would pack empty parts and report success: they go to memory
    // where the system has a folder there.
    options.tmpdir = MemoryFile::scratchFolder();
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (workbook == nullptr) return false;
    bool written = true;
    std::string scratch;
    for (const auto& sheet : book.sheets) {
        std::string name;
        lxw_worksheet* worksheet = utf8::encode(sheet->name.c_str(), name)
                                       ? workbook_add_worksheet(workbook, name.c_str())
                                       : nullptr;
        written = worksheet != nullptr;
        const auto& rows = sheet->rows();
        for (size_t row = 0; written && row < rows.size(); ++row)
            for (auto cell = rows[row].begin(); written && cell != rows[row].end(); ++cell)
                written = writeCell(worksheet, static_cast<long>(row) + 1, *cell, scratch);
        if (!written) break;
    }
    // Closing writes the file, and frees the workbook in every case.
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    return written && closed;
}

}  // namespace

bool writeXlsx(const ExcelWorkbook& book, const std::string& path) {
    std::wstring fileName;
    if (path.empty() || !utf8::decode(path, fileName)) return false;
    // The library writes into memory, never meeting the target's file system:
    // a full disk there is met by the save itself and reported by its result,
    // where the library would print its errors on the host's standard error.
    MemoryFile workbook;
    if (!workbook.isOpen() || !writeTo(book, workbook.path())) return false;
    return file_replace::replaceFile(fileName.c_str(), [&workbook](const file_replace::Sink& sink) {
               return workbook.copyTo(sink);
           }) == file_replace::Result::replaced;
}
