#include "NotepadOper.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "CFile.h"
#include "CFileException.h"
#include "FileApi.h"
#include "ShellApi.h"
#include "Utf16.h"
#include "WinError.h"

// Where wchar_t is 32 bits, SSE2 narrows texts to UTF-16 four characters to a
// vector.
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
#define CADUTIL_NARROW_BY_VECTOR 1
#include <emmintrin.h>
#endif

// UTF-16 units are written from memory as they stand: little-endian order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-16LE is written as stored");

namespace {

constexpr int kDefaultWidth = 20;
// Names tried for the new file before giving up (each is taken by someone).
constexpr int kTempNameAttempts = 100;
// UTF-16 units gathered before they are handed to the file, at least and at
// most. The buffer starts at the size of the table when every text fits its
// field, and doubles after each write, so that a small table takes a small
// buffer and one write, and a large one goes out in large writes, which cost
// less each byte: a write has a cost of its own, and file systems (ext4) keep
// a larger write in fewer, larger pieces of their cache.
constexpr std::size_t kLeastBufferUnits = 32 * 1024;
constexpr std::size_t kMostBufferUnits = 512 * 1024;
// Padding is copied from a run of spaces rather than set one unit at a time.
constexpr char16_t kSpaces[] = u"                                                                ";
constexpr std::size_t kSpaceRun = sizeof(kSpaces) / sizeof(kSpaces[0]) - 1;
// The padding before a field is stored in whole blocks of this many spaces,
// the last one running on into where the text goes; the buffer has a block
// of room past its end for the last field's.
constexpr std::size_t kSpaceBlock = 16;
static_assert(kSpaceBlock <= kSpaceRun, "a block is copied from the run of spaces");
// Texts of up to this many characters are narrowed in at most two steps.
constexpr std::size_t kShortText = 16;

#if WCHAR_MAX > 0xFFFF
// A character of the Basic Multilingual Plane is one UTF-16 unit, itself.
bool inBasicPlane(wchar_t c) {
    return static_cast<unsigned long>(c) < 0x10000;
}

#ifdef CADUTIL_NARROW_BY_VECTOR
// Narrows the four characters at a and the four at b to one unit each, at
// outA and outB, when all eight are in the Basic Multilingual Plane; false,
// with nothing written, when one is not. The two blocks may overlap.
inline bool narrowFourAndFour(const wchar_t* a, const wchar_t* b, char16_t* outA, char16_t* outB) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i high = _mm_srli_epi32(_mm_or_si128(first, second), 16);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) != 0xFFFF) return false;
    // The pack saturates signed values: each is moved into the signed range
    // first and its unit moved back after.
    const __m128i half = _mm_set1_epi32(0x8000);
    const __m128i units =
        _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(first, half), _mm_sub_epi32(second, half)),
                      _mm_set1_epi16(static_cast<short>(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(outA), units);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(outB), _mm_unpackhi_epi64(units, units));
    return true;
}
#endif

// Narrows the characters at the start of text to one unit each at out while
// they are in the Basic Multilingual Plane, eight at a time, the last eight
// (or the four and four of a shorter text) overlapping those before them;
// returns how many, all but the rest from a block that holds another one.
std::size_t narrowBasicPlane(const wchar_t* text, std::size_t length, char16_t* out) {
    std::size_t done = 0;
#ifdef CADUTIL_NARROW_BY_VECTOR
    if (length >= 4) {
        for (; length - done > 8; done += 8) {
            if (!narrowFourAndFour(text + done, text + done + 4, out + done, out + done + 4)) {
                return done;
            }
        }
        const std::size_t last = length - 4;
        const std::size_t before = length >= 8 ? length - 8 : 0;
        return narrowFourAndFour(text + before, text + last, out + before, out + last) ? length
                                                                                       : done;
    }
#endif
    for (; done < length && inBasicPlane(text[done]); ++done) {
        out[done] = static_cast<char16_t>(text[done]);
    }
    return done;
}
#endif

// Writes the length characters of text, at most kShortText, as one UTF-16
// unit each at out: true when they are all of the Basic Multilingual Plane,
// false otherwise, with some of them written.
inline bool narrowShort(const wchar_t* text, std::size_t length, char16_t* out) {
#if WCHAR_MAX <= 0xFFFF
    // A wchar_t is a UTF-16 unit already.
    std::memcpy(out, text, length * sizeof(char16_t));
    return true;
#else
#ifdef CADUTIL_NARROW_BY_VECTOR
    if (length >= 4) {
        if (length <= 8) return narrowFourAndFour(text, text + length - 4, out, out + length - 4);
        return narrowFourAndFour(text, text + 4, out, out + 4) &&
               narrowFourAndFour(text + length - 8, text + length - 4, out + length - 8,
                                 out + length - 4);
    }
#endif
    for (std::size_t done = 0; done < length; ++done) {
        if (!inBasicPlane(text[done])) return false;
        out[done] = static_cast<char16_t>(text[done]);
    }
    return true;
#endif
}

// Writes length characters of text as UTF-16 units at out, which has room
// for utf16::length(text, length) of them; returns the units written. Nearly
// every text is all of the Basic Multilingual Plane and is narrowed in blocks;
// the runtime encodes the rest from the first block that is not.
std::size_t encodeText(const wchar_t* text, std::size_t length, char16_t* out) {
#if WCHAR_MAX <= 0xFFFF
    std::memcpy(out, text, length * sizeof(char16_t));
    return length;
#else
    if (length <= kShortText && narrowShort(text, length, out)) return length;
    const std::size_t narrowed = narrowBasicPlane(text, length, out);
    if (narrowed == length) return length;
    return narrowed + utf16::encode(text + narrowed, length - narrowed, out + narrowed);
#endif
}

// A text without the white space at its ends, as the class library's Trim
// strips it.
struct Trimmed {
    const wchar_t* first;
    std::size_t length;
};

// Printable ASCII other than the space: white space in no locale.
inline bool isPrintableAscii(wchar_t c) {
    return static_cast<std::uint32_t>(c) - 0x21u < 0x5Eu;
}

// The runtime's white space; most characters, the space among them, need no
// call.
inline bool isSpace(wchar_t c) {
    return c == L' ' || (!isPrintableAscii(c) && std::iswspace(static_cast<wint_t>(c)) != 0);
}

inline Trimmed trimmed(const CString& text) {
    const wchar_t* first = text.GetString();
    const wchar_t* last = first + text.GetLength();
    // Most texts begin and end with a printable ASCII character.
    if (first != last && !(isPrintableAscii(*first) && isPrintableAscii(last[-1]))) {
        while (first < last && isSpace(*first)) ++first;
        while (last > first && isSpace(last[-1])) --last;
    }
    return {first, static_cast<std::size_t>(last - first)};
}

// Writes the table into a file a buffer at a time, so that a table of any
// size costs one buffer of memory (1 MiB at most).
class TableWriter {
  public:
    TableWriter(CFile& file, int nCols, int width, int lines)
        : file_(file),
          column_(static_cast<long long>(width) + 1),
          widest_(padding(column_, 0)),
          lineUnits_(fixedLineUnits(nCols, widest_)),
          shortest_(std::min<std::size_t>(widest_, kShortText)),
          quickLengths_(shortest_ >= 4 ? std::min<std::size_t>(shortest_, 8) - 3 : 0),
          capacity_(firstCapacity(nCols, lines)),
          buffer_(new char16_t[capacity_ + kSpaceBlock]) {}

    // Appends a line of nCols texts. Where each text, trimmed, is short, fits
    // its field and takes one unit per character, the fields lie at fixed
    // places: the line is filled with spaces and each text is encoded at the
    // end of its field. From the first text that is not, the line goes on
    // field by field.
    void line(const CString* texts, int nCols) {
        if (capacity_ - size_ < lineUnits_) flush();
        if (lineUnits_ == 0 || capacity_ - size_ < lineUnits_) {
            fields(texts, nCols);
            return;
        }
        char16_t* const start = buffer_.get() + size_;
        fillSpaces(start, lineUnits_ - 2);
        char16_t* end = start;
        for (int index = 0; index < nCols; ++index) {
            end += widest_;
            if (!placeShort(texts[index], end)) {
                size_ += static_cast<std::size_t>(index) * widest_;
                fields(texts + index, nCols - index);
                return;
            }
        }
        end[0] = u'\r';
        end[1] = u'\n';
        size_ += lineUnits_;
    }

    // Encodes text, trimmed, to end at end, when it is short, fits its field
    // and is all of the Basic Multilingual Plane; false otherwise.
    bool placeShort(const CString& text, char16_t* end) const {
#ifdef CADUTIL_NARROW_BY_VECTOR
        // The commonest text, of 4 to 8 characters with none to trim, in one step.
        const wchar_t* first = text.GetString();
        const std::size_t length = static_cast<std::size_t>(text.GetLength());
        if (length - 4 < quickLengths_ && isPrintableAscii(first[0]) &&
            isPrintableAscii(first[length - 1])) {
            return narrowFourAndFour(first, first + length - 4, end - length, end - 4);
        }
#endif
        const Trimmed trim = trimmed(text);
        return trim.length <= shortest_ && narrowShort(trim.first, trim.length, end - trim.length);
    }

    // Appends count texts field by field, then ends the line.
    void fields(const CString* texts, int count) {
        for (int index = 0; index < count; ++index) field(texts[index]);
        endLine();
    }

    // Appends text, trimmed, preceded by enough spaces to fill width + 1
    // UTF-16 units. The text is encoded straight into the buffer.
    void field(const CString& text) {
        const Trimmed trim = trimmed(text);
        const wchar_t* first = trim.first;
        const std::size_t length = trim.length;
        const std::size_t most = 2 * length + widest_;
        if (most > capacity_) {  // more than a buffer: counted, then written in pieces
            const std::size_t units = utf16::length(first, length);
            appendSpaces(static_cast<long long>(padding(column_, units)));
            appendText(first, length, units);
            return;
        }
        if (capacity_ - size_ < most) flush();
        // Most texts take one unit per character: pad for that and encode them
        // where that puts them, and move them back when characters outside the
        // Basic Multilingual Plane made them longer (the padding before them,
        // shorter, is then in place already).
        char16_t* at = buffer_.get() + size_;
        const std::size_t guess = padding(column_, length);
        fillSpaces(at, guess);
        const std::size_t units = encodeText(first, length, at + guess);
        const std::size_t pad = units == length ? guess : padding(column_, units);
        if (pad != guess) std::char_traits<char16_t>::move(at + pad, at + guess, units);
        size_ += pad + units;
    }

    void endLine() {
        if (capacity_ - size_ < 2) flush();
        buffer_[size_++] = u'\r';
        buffer_[size_++] = u'\n';
    }

    // Hands the rest of the table to the file.
    void finish() {
        write();
    }

  private:
    void write() {
        if (size_ > 0) file_.Write(buffer_.get(), static_cast<unsigned>(size_ * sizeof(char16_t)));
        size_ = 0;
    }

    // Hands what is gathered to the file to make room, and doubles the buffer
    // up to its largest; without the memory for that the table goes on in
    // the buffer it has.
    void flush() {
        write();
        if (capacity_ >= kMostBufferUnits) return;
        const std::size_t doubled = std::min(2 * capacity_, kMostBufferUnits);
        char16_t* larger = new (std::nothrow) char16_t[doubled + kSpaceBlock];
        if (larger == nullptr) return;
        buffer_.reset(larger);
        capacity_ = doubled;
    }

    // Room for at least one unit, flushing when the buffer is full.
    std::size_t room() {
        if (size_ == capacity_) flush();
        return capacity_ - size_;
    }

    // Stores count spaces at out in whole blocks, the last one running on
    // past them by up to a block less one unit.
    static void fillSpaces(char16_t* out, std::size_t count) {
        for (std::size_t done = 0; done < count; done += kSpaceBlock) {
            std::char_traits<char16_t>::copy(out + done, kSpaces, kSpaceBlock);
        }
    }

    // The units of a line of nCols fields of width units each, whose texts all
    // fit them; 0 when there is no width, or when such a line would not fit
    // the largest buffer.
    static std::size_t fixedLineUnits(int nCols, std::size_t width) {
        if (width == 0 || width > kMostBufferUnits) return 0;
        const std::size_t units = static_cast<std::size_t>(nCols) * width + 2;
        return units <= kMostBufferUnits ? units : 0;
    }

    // The buffer for lines of nCols fields: the table's size when all its
    // texts fit their fields, within the least and most a buffer holds.
    std::size_t firstCapacity(int nCols, int lines) const {
        const std::size_t lineSize =
            lineUnits_ != 0 ? lineUnits_ : static_cast<std::size_t>(nCols) * widest_ + 2;
        const std::size_t most = kMostBufferUnits;
        if (lineSize > most || static_cast<std::size_t>(lines) > most / lineSize) return most;
        return std::max(kLeastBufferUnits, static_cast<std::size_t>(lines) * lineSize);
    }

    // Spaces that fill a column of column units after units of text.
    static std::size_t padding(long long column, std::size_t units) {
        return column > static_cast<long long>(units) ? static_cast<std::size_t>(column) - units
                                                      : 0;
    }

    void appendSpaces(long long count) {
        for (; count > 0; count -= static_cast<long long>(kSpaceRun)) {
            appendUnits(kSpaces, std::min(kSpaceRun, static_cast<std::size_t>(count)));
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

    // Encodes length characters, units UTF-16 units in all, into the buffer:
    // at once when they fit, after a flush when they fit an empty buffer, and
    // a text longer than the whole buffer in pieces, each of characters that
    // surely fit (a character takes at most two units).
    void appendText(const wchar_t* text, std::size_t length, std::size_t units) {
        if (units > capacity_ - size_) flush();
        if (units <= capacity_ - size_) {
            size_ += encodeText(text, length, buffer_.get() + size_);
            return;
        }
        const std::size_t piece = capacity_ / 2;
        while (length > 0) {
            const std::size_t take = std::min(length, piece);
            if (2 * take > capacity_ - size_) flush();
            size_ += encodeText(text, take, buffer_.get() + size_);
            text += take;
            length -= take;
        }
    }

    CFile& file_;
    const long long column_;          // units a field fills at least
    const std::size_t widest_;        // the padding of an empty text
    const std::size_t lineUnits_;     // a line of texts that fit their fields; 0 for no fields
    const std::size_t shortest_;      // the longest text that fits its field at once
    const std::size_t quickLengths_;  // lengths from 4 up that fit it in one step
    std::size_t capacity_;            // units buffer_ holds, kSpaceBlock more in it
    std::unique_ptr<char16_t[]> buffer_;
    std::size_t size_ = 0;  // units gathered in buffer_
};

// Writes values nCols to a line, the last line completed with empty fields;
// nothing for no values.
void writeTable(CFile& file, int nCols, const CStringArray& values, int width) {
    const CString* texts = values.GetData();
    const int count = values.GetSize();
    const int whole = count / nCols * nCols;
    TableWriter table(file, nCols, width, count / nCols + (whole < count ? 1 : 0));
    for (int first = 0; first < whole; first += nCols) table.line(texts + first, nCols);
    if (whole < count) {
        const CString empty;
        for (long long index = whole; index < static_cast<long long>(whole) + nCols; ++index) {
            table.field(index < count ? texts[index] : empty);
        }
        table.endLine();
    }
    table.finish();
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

// A system call's text result: call(buffer, length) returns the length
// written, or the length needed with the terminator when it does not fit, or
// 0 on failure. Empty on failure.
template <class Call>
CString textOf(Call call) {
    CString text;
    DWORD needed = call(nullptr, 0);
    for (int tries = 0; needed > 0 && tries < 3; ++tries) {
        const int room = static_cast<int>(needed);
        DWORD got = call(text.GetBuffer(room), needed);
        if (got < needed) {
            text.ReleaseBuffer(static_cast<int>(got));
            return text;
        }
        text.ReleaseBuffer(0);
        needed = got;
    }
    return CString();
}

// The path without the prefix Windows puts before a final path ("\\?\"),
// when it stands before a drive letter.
CString withoutLongPathPrefix(const CString& path) {
    const wchar_t* text = path.GetString();
    if (path.GetLength() > 6 && std::wcsncmp(text, L"\\\\?\\", 4) == 0 && text[5] == L':') {
        return CString(text + 4);
    }
    return path;
}

// What the export's path names. A file is written where it is: through a
// symbolic link to the file it points to; in place when it has other names
// (hard links) that must keep seeing it; never when it is not a file.
struct ExportTarget {
    CString path;          // the file to write: the link's target for a link
    HANDLE identity;       // open for queries while the file exists
    bool inPlace = false;  // written into, not replaced
    bool writable = true;  // false for a folder, device, FIFO or socket

    explicit ExportTarget(const CString& given) : path(given), identity(INVALID_HANDLE_VALUE) {
        DWORD attributes = GetFileAttributesW(given);
        if (attributes == INVALID_FILE_ATTRIBUTES) return;  // made by the export
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
            writable = false;
            return;
        }
        // No access asked: only what the file is, which never waits on a FIFO.
        identity = CreateFileW(given, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (identity == INVALID_HANDLE_VALUE) {
            inPlace = true;  // a link to nothing: the open makes its file
            return;
        }
        BY_HANDLE_FILE_INFORMATION information{};
        if (GetFileType(identity) != FILE_TYPE_DISK ||
            !GetFileInformationByHandle(identity, &information) ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            writable = false;
            return;
        }
        inPlace = information.nNumberOfLinks > 1;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            CString final = withoutLongPathPrefix(textOf([this](LPWSTR buffer, DWORD length) {
                return GetFinalPathNameByHandleW(identity, buffer, length, FILE_NAME_NORMALIZED);
            }));
            if (final.IsEmpty()) {
                inPlace = true;  // where it points is unknown: writing through the link is safe
            } else {
                path = final;
            }
        }
    }
    ExportTarget(const ExportTarget&) = delete;
    ExportTarget& operator=(const ExportTarget&) = delete;
    ~ExportTarget() { closeIdentity(); }

    // Windows does not replace a file that is open, even for queries.
    void closeIdentity() {
        if (identity != INVALID_HANDLE_VALUE) CloseHandle(identity);
        identity = INVALID_HANDLE_VALUE;
    }
};

// A new empty file beside the target, removed again unless kept: whatever
// goes wrong after it is made, no such file is left behind.
class TempFile {
  public:
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // The system's call, which reports a failure by its result: making the
    // class library's exception could itself run out of memory here.
    ~TempFile() {
        if (!path_.IsEmpty()) DeleteFileW(path_);
    }

    // Makes a file named after target that did not exist before, with the
    // mode, owner and group of identity when that is a file. False when none
    // can be made there.
    bool create(const CString& target, HANDLE identity) {
        HANDLE from = identity != INVALID_HANDLE_VALUE ? identity : nullptr;
        for (int attempt = 1; attempt <= kTempNameAttempts; ++attempt) {
            CString name;
            name.Format(L"%s.~%d.tmp", target.GetString(), attempt);
            HANDLE handle = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, from);
            if (handle != INVALID_HANDLE_VALUE) {
                CloseHandle(handle);
                path_ = std::move(name);  // no allocation: the file made is always removed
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

// How writeFile opens its file. A file written in place is made or emptied
// first. The new file beside the target is empty already and is opened as it
// is: some file systems (ext4) take a file cut to nothing for one being
// replaced and start writing it out to the disk when it is closed.
constexpr unsigned kMadeOrEmptied = CFile::modeCreate;
constexpr unsigned kExisting = 0;

// Writes the table into the file at path, opened as mode says. False when it
// cannot be opened.
bool writeFile(const CString& path, unsigned mode, int nCols, const CStringArray& values,
               int width) {
    CFile file;
    CFileException error;
    if (!file.Open(path, mode | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary,
                   &error)) {
        return false;
    }
    writeTable(file, nCols, values, width);
    file.Close();
    return true;
}

// Writes the table into a new file beside target that then takes its place.
// False when no such file can be made; a failure after that throws, naming
// the user's file, with the target untouched and no new file left.
bool replaceAtomically(ExportTarget& target, const CString& userName, int nCols,
                       const CStringArray& values, int width) {
    TempFile temp;
    bool made = temp.create(target.path, target.identity);
    target.closeIdentity();
    if (!made) return false;
    try {
        if (!writeFile(temp.path(), kExisting, nCols, values, width)) return false;
        CFile::Rename(temp.path(), target.path);
    } catch (CFileException* error) {
        error->m_strFileName = userName;  // the new file is ours, not the user's
        throw;
    }
    temp.keep();
    return true;
}

// The absolute form of path, for the opener: a relative name that looks like
// an address ("mailto:x.txt") must still open the file.
CString absolutePath(const CString& path) {
    CString full = textOf([&path](LPWSTR buffer, DWORD length) {
        return GetFullPathNameW(path, length, buffer, nullptr);
    });
    return full.IsEmpty() ? path : full;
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
    ExportTarget target(m_strExportFile);
    if (!target.writable || !targetAcceptsWriting(target.path)) return 0;
    // Where no new file can be made beside it, the file is written in place.
    bool written =
        !target.inPlace && replaceAtomically(target, m_strExportFile, nCols, values, m_nWidth);
    if (!written && !writeFile(target.path, kMadeOrEmptied, nCols, values, m_nWidth)) return 0;

    ShellExecuteW(nullptr, L"open", absolutePath(target.path), nullptr, nullptr, SW_SHOWMAXIMIZED);
    return 1;
}
