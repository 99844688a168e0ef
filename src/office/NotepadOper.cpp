#include "NotepadOper.h"

#include <cstddef>
#include <new>
#include <string>
#include <utility>

#include "CFileException.h"
#include "CMemoryException.h"
#include "FileReplace.h"
#include "ShellApi.h"
#include "TableBuilder.h"
#include "WinError.h"

// UTF-16 units are written from memory as they stand: little-endian order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-16LE is written as stored");

namespace {

constexpr int kDefaultWidth = 20;

// The table of values, nCols to a line, the last line completed with empty
// fields; nothing for no values.
void buildTable(TableBuilder& table, int nCols, const CStringArray& values) {
    const CString* texts = values.GetData();
    const int count = values.GetSize();
    const int whole = count / nCols * nCols;
    for (int first = 0; first < whole; first += nCols) table.line(texts + first, nCols);
    if (whole < count) {
        const CString empty;
        for (long long index = whole; index < static_cast<long long>(whole) + nCols; ++index) {
            table.field(index < count ? texts[index] : empty);
        }
        table.endLine();
    }
}

// Puts table into the file path names, as a save replaces a file. Returns
// the absolute path of the file written (a link's file for a link), which the
// opener is given, so that a relative name that looks like an address
// ("mailto:x.txt") still opens the file; empty when the
// file cannot be written and nothing was touched; a failure after that is
// thrown as CFileException* naming the path given, and running out of memory
// as the class library's exception.
std::wstring writeFile(const CString& path, const TableBuilder& table) {
    const char16_t* units = table.units();
    const std::size_t size = table.size();
    std::wstring written;
    const file_replace::Result result = file_replace::replaceFile(
        path,
        [units, size](const file_replace::Sink& sink) {
            return size == 0 || sink(units, size * sizeof(char16_t));
        },
        &written);
    if (result == file_replace::Result::replaced) return written;
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY) AfxThrowMemoryException();
    if (result == file_replace::Result::failed) {
        AfxThrowFileException(CFileException::OsErrorToException(static_cast<long>(error)),
                              static_cast<long>(error), path);
    }
    return std::wstring();
}

// Writes values into the file path names and opens it, as ExportToNotepad
// says; running out of memory may leave as std::bad_alloc.
int exportTable(int nCols, const CStringArray& values, int width, const CString& path) {
    // The whole table is built before the file is touched, so that running
    // out of memory leaves the file as it was.
    const int count = values.GetSize();
    TableBuilder table(nCols, width, count / nCols + (count % nCols != 0 ? 1 : 0));
    buildTable(table, nCols, values);
    const std::wstring written = writeFile(path, table);
    if (written.empty()) return 0;
    ShellExecuteW(nullptr, L"open", written.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    return 1;
}

}  // namespace

NotepadOper::NotepadOper() : m_nWidth(kDefaultWidth) {}

NotepadOper::NotepadOper(const NotepadOper& other) = default;

NotepadOper& NotepadOper::operator=(const NotepadOper& other) = default;

NotepadOper::~NotepadOper() = default;

void NotepadOper::SetExportPara(int width, CString file) {
    m_nWidth = width;
    m_strExportFile = std::move(file);
}

void NotepadOper::SetExportFile(CString file) {
    m_strExportFile = std::move(file);
}

int NotepadOper::ExportToNotepad(int nCols, CStringArray& values) {
    if (nCols <= 0) nCols = 1;
    if (m_strExportFile.IsEmpty()) return 0;
    // The module's classes leave as the class library's exception when
    // memory runs out.
    try {
        return exportTable(nCols, values, m_nWidth, m_strExportFile);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}
