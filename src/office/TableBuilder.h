#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "CString.h"
#include "Utf16.h"
#include "Utf16Narrow.h"

namespace table_detail {

// A line whose texts all fit their fields is laid out at fixed places, when
// it takes no more than this many UTF-16 units.
constexpr std::size_t kMostFixedLineUnits = 512 * 1024;
// The padding before a field is stored in whole blocks of this many spaces,
// copied from a run of them rather than set one unit at a time, the last
// block running on into where the text goes; the buffer has a block of room
// past its end for the last field's.
constexpr std::size_t kSpaceBlock = 16;
constexpr char16_t kSpaces[kSpaceBlock + 1] = u"                ";
static_assert(std::char_traits<char16_t>::length(kSpaces) == kSpaceBlock, "a block of spaces");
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

}  // namespace table_detail

// Builds the whole table in memory, in one buffer that starts at the size of
// the table when every text fits its field and doubles whenever it is full.
// Running out of memory is thrown as std::bad_alloc.
class TableBuilder {
  public:
    TableBuilder(int nCols, int width, int lines)
        : column_(static_cast<long long>(width) + 1),
          widest_(padding(column_, 0)),
          lineUnits_(fixedLineUnits(nCols, widest_)),
          shortest_(std::min<std::size_t>(widest_, utf16::kShortText)),
          quickLengths_(shortest_ >= 4 ? std::min<std::size_t>(shortest_, 8) - 3 : 0),
          capacity_(firstCapacity(nCols, lines)),
          buffer_(new char16_t[capacity_ + table_detail::kSpaceBlock]) {}

    // Appends a line of nCols texts. Where each text, table_detail::trimmed, is short, fits
    // its field and takes one unit per character, the fields lie at fixed
    // places: the line is filled with spaces and each text is encoded at the
    // end of its field. From the first text that is not, the line goes on
    // field by field.
    void line(const CString* texts, int nCols) {
        if (lineUnits_ == 0) {
            fields(texts, nCols);
            return;
        }
        reserve(lineUnits_);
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

    // Encodes text, table_detail::trimmed, to end at end, when it is short, fits its field
    // and is all of the Basic Multilingual Plane; false otherwise.
    bool placeShort(const CString& text, char16_t* end) const {
#ifdef CADUTIL_NARROW_BY_VECTOR
        // The commonest text, of 4 to 8 characters with none to trim, in one step.
        const wchar_t* first = text.GetString();
        const std::size_t length = static_cast<std::size_t>(text.GetLength());
        if (length - 4 < quickLengths_ && table_detail::isPrintableAscii(first[0]) &&
            table_detail::isPrintableAscii(first[length - 1])) {
            return utf16::narrowFourAndFour(first, first + length - 4, end - length, end - 4);
        }
#endif
        const table_detail::Trimmed trim = table_detail::trimmed(text);
        return trim.length <= shortest_ &&
               utf16::narrowShort(trim.first, trim.length, end - trim.length);
    }

    // Appends count texts field by field, then ends the line.
    void fields(const CString* texts, int count) {
        for (int index = 0; index < count; ++index) field(texts[index]);
        endLine();
    }

    // Appends text, table_detail::trimmed, preceded by enough spaces to fill width + 1
    // UTF-16 units. The text is encoded straight into the buffer.
    void field(const CString& text) {
        const table_detail::Trimmed trim = table_detail::trimmed(text);
        const wchar_t* first = trim.first;
        const std::size_t length = trim.length;
        // A character takes at most two units.
        reserve(2 * length + widest_);
        // Most texts take one unit per character: pad for that and encode them
        // where that puts them, and move them back when characters outside the
        // Basic Multilingual Plane made them longer (the padding before them,
        // shorter, is then in place already).
        char16_t* at = buffer_.get() + size_;
        const std::size_t guess = padding(column_, length);
        fillSpaces(at, guess);
        const std::size_t units = utf16::encodeInline(first, length, at + guess);
        const std::size_t pad = units == length ? guess : padding(column_, units);
        if (pad != guess) std::char_traits<char16_t>::move(at + pad, at + guess, units);
        size_ += pad + units;
    }

    void endLine() {
        reserve(2);
        buffer_[size_++] = u'\r';
        buffer_[size_++] = u'\n';
    }

    // The table built, as UTF-16 units.
    const char16_t* units() const {
        return buffer_.get();
    }
    std::size_t size() const {
        return size_;
    }

  private:
    // Makes room for units more units, doubling the buffer as often as that
    // takes.
    void reserve(std::size_t units) {
        if (capacity_ - size_ >= units) return;
        std::size_t larger = capacity_;
        while (larger - size_ < units) {
            if (larger > std::numeric_limits<std::size_t>::max() / 4) throw std::bad_alloc();
            larger *= 2;
        }
        std::unique_ptr<char16_t[]> moved(new char16_t[larger + table_detail::kSpaceBlock]);
        std::char_traits<char16_t>::copy(moved.get(), buffer_.get(), size_);
        buffer_ = std::move(moved);
        capacity_ = larger;
    }

    // Stores count spaces at out in whole blocks, the last one running on
    // past them by up to a block less one unit.
    static void fillSpaces(char16_t* out, std::size_t count) {
        for (std::size_t done = 0; done < count; done += table_detail::kSpaceBlock) {
            std::char_traits<char16_t>::copy(out + done, table_detail::kSpaces,
                                             table_detail::kSpaceBlock);
        }
    }

    // The units of a line of nCols fields of width units each, whose texts all
    // fit them; 0 when there is no width, or when such a line would be longer
    // than table_detail::kMostFixedLineUnits.
    static std::size_t fixedLineUnits(int nCols, std::size_t width) {
        if (width == 0 || width > table_detail::kMostFixedLineUnits) return 0;
        const std::size_t units = static_cast<std::size_t>(nCols) * width + 2;
        return units <= table_detail::kMostFixedLineUnits ? units : 0;
    }

    // The first buffer for lines of nCols fields: the table's size when all
    // its texts fit their fields (at least a unit), or std::bad_alloc when
    // that size has no number.
    std::size_t firstCapacity(int nCols, int lines) const {
        const std::size_t most = std::numeric_limits<std::size_t>::max() / 4;
        const std::size_t columns = static_cast<std::size_t>(nCols);
        if (widest_ > (most - 2) / columns) throw std::bad_alloc();
        const std::size_t lineSize = columns * widest_ + 2;
        if (static_cast<std::size_t>(lines) > most / lineSize) throw std::bad_alloc();
        return std::max<std::size_t>(1, static_cast<std::size_t>(lines) * lineSize);
    }

    // Spaces that fill a column of column units after units of text.
    static std::size_t padding(long long column, std::size_t units) {
        return column > static_cast<long long>(units) ? static_cast<std::size_t>(column) - units
                                                      : 0;
    }

    const long long column_;          // units a field fills at least
    const std::size_t widest_;        // the padding of an empty text
    const std::size_t lineUnits_;     // a line of texts that fit their fields; 0 for no fields
    const std::size_t shortest_;      // the longest text that fits its field at once
    const std::size_t quickLengths_;  // lengths from 4 up that fit it in one step
    std::size_t capacity_;            // units buffer_ holds, table_detail::kSpaceBlock more in it
    std::unique_ptr<char16_t[]> buffer_;
    std::size_t size_ = 0;  // units gathered in buffer_
};
