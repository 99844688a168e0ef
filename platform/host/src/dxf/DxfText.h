#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Text values of a DXF file. Up to release 2000 a file holds its text in the
// code page its header names, a character outside it written as \U+XXXX (a
// UTF-16 code unit in hexadecimal); from release 2007 on, in UTF-8. Escapes
// read in both. Code pages are Windows code page numbers, converted by the
// system's MultiByteToWideChar and WideCharToMultiByte.
//
// canWrite, append and decode throw std::bad_alloc when memory runs out, in a
// conversion too.
namespace dxf_text {

constexpr unsigned kWestern = 1252;
constexpr unsigned kUtf8 = 65001;

// The code page a header's $DWGCODEPAGE names (letter case aside), or 0 for a
// name not known here.
unsigned codePageNamed(std::string_view name);

// The name a header gives codePage, or null for a code page no name stands for.
const char* nameOf(unsigned codePage);

// Whether files can be written in codePage: a name stands for it, and the
// system converts it.
bool canWrite(unsigned codePage);

// Appends text as a file in codePage (kUtf8 for UTF-8) holds it: a character
// the code page cannot hold exactly (not even as a look-alike) as escapes of
// its UTF-16 units, as is a lone surrogate in UTF-8 and a line break in both.
void append(std::string& out, const wchar_t* text, unsigned codePage);

// What putPlainAscii returns for a text that is not plain.
constexpr size_t kNotPlain = SIZE_MAX;

// Writes the characters of text at out, a byte each, up to its terminating
// NUL or up to most of them, whichever comes first, and returns how many it
// wrote; kNotPlain when one of them is not ASCII or is a line break, and the
// bytes written are then of no use. Most text is plain ASCII, which every
// file holds as it is. Only a text with a control character is looked at
// again, for a line break.
inline size_t putPlainAscii(const wchar_t* text, size_t most, char* out) {
    constexpr uint32_t kFirstPrintable = 0x20;
    uint32_t seen = 0;
    uint32_t least = kFirstPrintable;
    size_t length = 0;
    for (; length < most && text[length] != 0; ++length) {
        const auto c = static_cast<uint32_t>(text[length]);
        seen |= c;
        least = c < least ? c : least;
        out[length] = static_cast<char>(c);
    }
    const bool plain =
        seen < 0x80 && (least == kFirstPrintable || std::find_if(out, out + length, [](char c) {
                                                        return c == '\n' || c == '\r';
                                                    }) == out + length);
    return plain ? length : kNotPlain;
}

// Copies bytes, each a character below U+0100, to out and tells whether they
// are plain ASCII as putPlainAscii takes it, with no NUL: a file holds them
// as they are. Eight bytes are looked at a time where there are eight, the
// last eight overlapping those before: a byte at or above 0x80 shows in the
// top bits of their union, one below 0x20 in those of a word less 0x20 in
// each byte (a borrow may show more, never fewer). Only bytes with a control
// character are looked at again.
inline bool putPlainBytes(std::string_view bytes, char* out) {
    constexpr uint64_t kTops = 0x8080808080808080;
    constexpr uint64_t kSpaces = 0x2020202020202020;
    const size_t size = bytes.size();
    uint64_t seen = 0;
    uint64_t control = 0;
    if (size >= sizeof(uint64_t)) {
        for (size_t at = 0;; at += sizeof(uint64_t)) {
            at = std::min(at, size - sizeof(uint64_t));
            uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, sizeof word);
            seen |= word;
            control |= (word - kSpaces) & ~word;
            if (at == size - sizeof(uint64_t)) break;
        }
        std::memcpy(out, bytes.data(), size);
    } else {
        for (size_t i = 0; i < size; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            seen |= c;
            control |= c < 0x20 ? kTops : 0;
            out[i] = bytes[i];
        }
    }
    return (seen & kTops) == 0 &&
           ((control & kTops) == 0 ||
            bytes.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos);
}

// The text of a value as a file in codePage holds it, escapes decoded (a
// surrogate pair written as two escapes gives one character; that of a zero
// stays as it is, which writes back as it was). False, with text
// empty, for bytes that do not read in the code page. Under code page 0 (one
// not known) only ASCII reads.
bool decode(std::string_view bytes, unsigned codePage, std::wstring& text);

// Whether bytes decode to themselves, a character each, in every code page:
// ASCII without an escape, as most values are. Inline, one look at each
// byte: most values are a few bytes long, and the reader asks of each.
inline bool readsAsItself(std::string_view bytes) {
    unsigned seen = 0;
    bool backslash = false;
    for (char byte : bytes) {
        seen |= static_cast<unsigned char>(byte);
        backslash |= byte == '\\';
    }
    return seen < 0x80 && (!backslash || bytes.find("\\U+") == std::string_view::npos);
}

}  // namespace dxf_text
