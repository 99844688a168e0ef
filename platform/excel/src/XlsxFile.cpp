#include "XlsxFile.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <string>

#include "FileReplace.h"
#include "Utf8.h"

namespace {

// A file in memory that the library writes the workbook into, named by its
// path under /proc, so that the library never meets the target's file
// system: a full disk there is met by the save itself and reported by its
// result, where the library would print its errors on the host's standard
// error.
class MemoryFile {
  public:
    MemoryFile() : fd_(memfd_create("cadutil-xlsx", MFD_CLOEXEC)) {}
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() {
        if (fd_ >= 0) close(fd_);
    }

    bool isOpen() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

    // Hands what the file holds to sink, from its start.
    bool copyTo(const file_replace::Sink& sink) const {
        char piece[1 << 16];
        for (off_t at = 0;;) {
            const ssize_t count = pread(fd_, piece, sizeof piece, at);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return count == 0;
            if (!sink(piece, static_cast<size_t>(count))) return false;
            at += count;
        }
    }

  private:
    int fd_;
};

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

// The folder for the library's scratch files, one for each part of the
// workbook until it packs them: the system's folder in memory where there is
// one, else (null) the library's own choice. The library does not check that
// a scratch file took what it wrote, so on a full disk under the temporary
// folder it would pack empty parts and report success.
char* scratchFolder() {
    static char memory[] = "/dev/shm";
    return access(memory, W_OK | X_OK) == 0 ? memory : nullptr;
}

// Writes every sheet and cell into a workbook at path; false at the first
// sheet name or cell text the format does not take. A sheet's cells come in
// row order, as the sheet keeps them, so the library may write each row out
// as the next begins, with the text in the cell, rather than keep every cell,
// and a table of every text, until the end.
bool writeTo(const ExcelWorkbook& book, const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratchFolder();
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
    std::wstring fileName;
    if (path.empty() || !utf8::decode(path, fileName)) return false;
    MemoryFile workbook;
    if (!workbook.isOpen() || !writeTo(book, workbook.path())) return false;
    return file_replace::replaceFile(fileName.c_str(), [&workbook](const file_replace::Sink& sink) {
               return workbook.copyTo(sink);
           }) == file_replace::Result::replaced;
}
