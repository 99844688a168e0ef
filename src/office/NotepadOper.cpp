#include "NotepadOper.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "CFile.h"
#include "CFileException.h"
#include "FileApi.h"
#include "ShellApi.h"
#include "Utf16.h"
#include "WinError.h"

// UTF-16 units are written from memory as they stand: little-endian order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-16LE is written as stored");

namespace {

constexpr int kDefaultWidth = 20;
// Names tried for the new file before giving up (each is taken by someone).
constexpr int kTempNameAttempts = 100;
// UTF-16 units gathered before they are handed to the file.
constexpr std::size_t kBufferUnits = 32 * 1024;

// Writes the table into a file a buffer at a time, so that a table of any
// size costs one buffer of memory and the buffer stays in the cache.
class TableWriter {
  public:
    TableWriter(CFile& file, int width)
        : file_(file), width_(width), buffer_(new char16_t[kBufferUnits]) {}

    // Appends text stripped of white space at its ends and preceded by enough
    // spaces to fill width + 1 UTF-16 units.
    void field(const CString& text) {
        field_ = text;
        field_.Trim();
        const auto length = static_cast<std::size_t>(field_.GetLength());
        // A character takes at most two units: encode once into the scratch
        // buffer, then the unit count gives the padding.
        if (unitCapacity_ < 2 * length) {
            unitCapacity_ = 2 * length;
            units_.reset(new char16_t[unitCapacity_]);
        }
        const std::size_t units = utf16::encode(field_, length, units_.get());
        appendSpaces(static_cast<long long>(width_) + 1 - static_cast<long long>(units));
        appendUnits(units_.get(), units);
    }

    void endLine() { appendUnits(u"\r\n", 2); }

    // Hands what is gathered to the file.
    void flush() {
        if (size_ > 0) file_.Write(buffer_.get(), static_cast<unsigned>(size_ * sizeof(char16_t)));
        size_ = 0;
    }

  private:
    // Room for at least one unit, flushing when the buffer is full.
    std::size_t room() {
        if (size_ == kBufferUnits) flush();
        return kBufferUnits - size_;
    }

    void appendSpaces(long long count) {
        while (count > 0) {
            const std::size_t run = std::min(room(), static_cast<std::size_t>(count));
            std::char_traits<char16_t>::assign(buffer_.get() + size_, run, u' ');
            size_ += run;
            count -= static_cast<long long>(run);
        }
    }

    void appendUnits(const char16_t* units, std::size_t count) {
        while (count > 0) {
            const std::size_t run = std::min(room(), count);
            std::char_traits<char16_t>::copy(buffer_.get() + size_, units, run);
            size_ += run;
            units += run;
            count -= run;
        }
    }

    CFile& file_;
    const int width_;
    CString field_;  // the text being stripped, reused for every text
    // Its UTF-16 units, reused likewise. Not a standard string: the module
    // would export that string's members, which keep default visibility.
    std::unique_ptr<char16_t[]> units_;
    std::size_t unitCapacity_ = 0;
    std::unique_ptr<char16_t[]> buffer_;
    std::size_t size_ = 0;  // units gathered in buffer_
};

// Writes values nCols to a line, the last line completed with empty fields;
// nothing for no values.
void writeTable(CFile& file, int nCols, const CStringArray& values, int width) {
    TableWriter table(file, width);
    const CString empty;
    const long long count = values.GetSize();
    for (long long first = 0; first < count; first += nCols) {
        for (long long index = first; index < first + nCols; ++index) {
            table.field(index < count ? values.GetAt(static_cast<int>(index)) : empty);
        }
        table.endLine();
    }
    table.flush();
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
        writeTable(file, nCols, values, m_nWidth);
        file.Close();
    }
    CFile::Rename(temp.path(), m_strExportFile);
    temp.keep();

    ShellExecuteW(nullptr, L"open", m_strExportFile, nullptr, nullptr, SW_SHOWMAXIMIZED);
    return 1;
}
