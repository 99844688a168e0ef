#include "XlsxFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "Utf8.h"

namespace {

// A new file beside target, its name unique within the process and created
// here, so that no other file of that name is overwritten; empty when none
// can be made. The file is created with the usual permissions (the umask
// applies), as the target would be.
std::string makeTemporaryBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target + ".~" + std::to_string(getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)) + ".tmp";
        const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0) {
            close(file);
            return name;
        }
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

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
        for (auto row = sheet->rows().begin(); written && row != sheet->rows().end(); ++row)
            for (auto cell = row->second.begin(); written && cell != row->second.end(); ++cell)
                written = writeCell(worksheet, row->first, *cell, scratch);
        if (!written) break;
    }
    // Closing writes the file, and frees the workbook in every case.
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    return written && closed;
}

}  // namespace

bool writeXlsx(const ExcelWorkbook& book, const std::string& path) {
    if (path.empty()) return false;
    const std::string temporary = makeTemporaryBeside(path);
    if (temporary.empty()) return false;
    if (writeTo(book, temporary) && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}
