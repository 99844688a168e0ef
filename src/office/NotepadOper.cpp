#include "NotepadOper.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "CFile.h"
#include "CFileException.h"
#include "FileApi.h"
#include "ShellApi.h"
#include "Utf16.h"
#include "WinError.h"

// The table is written from the memory of a char16_t string as it stands.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-16LE is written as stored");

namespace {

constexpr int kDefaultWidth = 20;
// Names tried for the new file before giving up (each is taken by someone).
constexpr int kTempNameAttempts = 100;
// The most bytes handed to one CFile::Write.
constexpr std::size_t kWriteChunk = std::size_t{1} << 30;

// The table grows only through utf16::append: the growth members of
// std::u16string, instantiated here, would be exported with the module, as the
// standard library gives them default visibility.
constexpr wchar_t kSpaces[] = L"                                ";
constexpr std::size_t kSpaceRun = sizeof(kSpaces) / sizeof(kSpaces[0]) - 1;

void appendSpaces(std::u16string& table, long long count) {
    while (count > 0) {
        const std::size_t run = static_cast<std::size_t>(std::min<long long>(count, kSpaceRun));
        utf16::append(table, kSpaces, run);
        count -= static_cast<long long>(run);
    }
}

// Appends text stripped of white space at its ends and preceded by enough
// spaces to fill width + 1 UTF-16 units. field is working storage, reused so
// that a text costs no allocation of its own.
void appendField(std::u16string& table, CString& field, const wchar_t* text, int width) {
    field = text;
    field.Trim();
    const std::size_t length = static_cast<std::size_t>(field.GetLength());
    const long long units = static_cast<long long>(utf16::length(field, length));
    appendSpaces(table, static_cast<long long>(width) + 1 - units);
    utf16::append(table, field, length);
}

// The whole table: values nCols to a line, the last line completed with empty
// fields; empty for no values.
std::u16string buildTable(int nCols, const CStringArray& values, int width) {
    std::u16string table;
    CString field;
    const long long count = values.GetSize();
    for (long long first = 0; first < count; first += nCols) {
        for (long long index = first; index < first + nCols; ++index) {
            const wchar_t* text =
                index < count ? values.GetAt(static_cast<int>(index)).GetString() : L"";
            appendField(table, field, text, width);
        }
        utf16::append(table, L"\r\n", 2);
    }
    return table;
}

// False when a file exists at path and cannot be opened for writing; a
// missing file is fine, as the export makes it.
bool targetAcceptsWriting(const CString& path) {
    CFile probe;
    CFileException error;
    const unsigned flags = CFile::modeWrite | CFile::modeNoTruncate | CFile::shareDenyNone;
    if (probe.Open(path, flags, &error)) {
        probe.Abort();  // nothing was written: a failing close loses nothing
        return true;
    }
    return error.m_cause == CFileException::fileNotFound;
}

// A new empty file beside the target, removed again unless kept: whatever
// goes wrong after it is made, no such file is left behind.
class TempFile {
  public:
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (path_.IsEmpty()) return;
        try {
            CFile::Remove(path_);
        } catch (CFileException* error) {
            error->Delete();
        }
    }

    // Makes a file named after target that did not exist before. False when
    // none can be made there.
    bool create(const CString& target) {
        for (int attempt = 1; attempt <= kTempNameAttempts; ++attempt) {
            CString name;
            name.Format(L"%s.~%d.tmp", target.GetString(), attempt);
            HANDLE handle = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                CloseHandle(handle);
                path_ = name;
                return true;
            }
            if (GetLastError() != ERROR_FILE_EXISTS) return false;
        }
        return false;
    }

    const CString& path() const { return path_; }
    // The file has taken the target's place: it is no longer ours to remove.
    void keep() { path_.Empty(); }

  private:
    CString path_;
};

void writeTable(CFile& file, const std::u16string& table) {
    const char* next = reinterpret_cast<const char*>(table.data());
    std::size_t left = table.size() * sizeof(char16_t);
    while (left > 0) {
        const std::size_t count = std::min(left, kWriteChunk);
        file.Write(next, static_cast<unsigned>(count));
        next += count;
        left -= count;
    }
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
    const std::u16string table = buildTable(nCols, values, m_nWidth);

    if (m_strExportFile.IsEmpty() || !targetAcceptsWriting(m_strExportFile)) return 0;
    TempFile temp;
    if (!temp.create(m_strExportFile)) return 0;
    {
        CFile file;
        CFileException error;
        if (!file.Open(temp.path(), CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary,
                       &error)) {
            return 0;
        }
        writeTable(file, table);
        file.Close();
    }
    CFile::Rename(temp.path(), m_strExportFile);
    temp.keep();

    ShellExecuteW(nullptr, L"open", m_strExportFile, nullptr, nullptr, SW_SHOWMAXIMIZED);
    return 1;
}
