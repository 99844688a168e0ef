#include "Utf8.h"

#include <cwchar>

#include "Utf16.h"

namespace utf8 {
namespace {

constexpr unsigned long kLastScalar = 0x10FFFF;

bool isSurrogate(unsigned long c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Reads one character before end, joining a UTF-16 surrogate pair where
// wchar_t is 16 bits; 0 marks a value that cannot be encoded.
unsigned long readScalar(const wchar_t*& next, const wchar_t* end) {
    unsigned long c = static_cast<unsigned long>(*next++);
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (next == end) return 0;
            unsigned long trail = static_cast<unsigned long>(*next);
            if (trail < 0xDC00 || trail > 0xDFFF) return 0;
            ++next;
            return 0x10000 + ((c - 0xD800) << 10) + (trail - 0xDC00);
        }
    }
    return isSurrogate(c) || c > kLastScalar ? 0 : c;
}

// Writes the UTF-8 form of c at out, which has room for four bytes; returns
// how many it took.
size_t putScalar(char* out, unsigned long c) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

void appendScalar(std::string& out, unsigned long c) {
    char bytes[4];
    out.append(bytes, putScalar(bytes, c));
}

// Reads one UTF-8 sequence from bytes at next; 0 marks one that is not
// well formed (overlong forms, surrogates and values past U+10FFFF included).
unsigned long readSequence(const std::string& bytes, size_t& next) {
    auto lead = static_cast<unsigned char>(bytes[next++]);
    if (lead < 0x80) return lead;
    int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (trailing < 0 || lead > 0xF4 || next + static_cast<size_t>(trailing) > bytes.size()) {
        return 0;
    }
    static constexpr unsigned long kLeast[] = {0, 0x80, 0x800, 0x10000};
    unsigned long c = lead & (0x3F >> trailing);
    for (int i = 0; i < trailing; ++i) {
        auto byte = static_cast<unsigned char>(bytes[next++]);
        if ((byte & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte & 0x3F);
    }
    if (c < kLeast[trailing] || isSurrogate(c) || c > kLastScalar) return 0;
    return c;
}

}  // namespace

bool decode(const std::string& bytes, std::wstring& out) {
    out.clear();
    for (size_t next = 0; next < bytes.size();) {
        unsigned long c = readSequence(bytes, next);
        if (c == 0) {
            out.clear();
            return false;
        }
        utf16::appendCharacter(out, c);
    }
    return true;
}

bool encode(const wchar_t* text, std::string& out) {
    if (text == nullptr) {
        out.clear();
        return false;
    }
    return encode(text, std::wcslen(text), out);
}

bool encode(const wchar_t* text, size_t length, std::string& out) {
    // The ASCII characters at the start, the whole of most texts, are copied
    // as they are; a NUL is left to the loop, which refuses it.
    size_t ascii = 0;
    while (ascii < length && static_cast<unsigned long>(text[ascii]) - 1 < 0x7F) ++ascii;
    // Made from the characters themselves, each narrowed to its byte: a
    // construction the compiler sees whole, where a resize is a call into
    // the library.
    out = std::string(text, text + ascii);
    const wchar_t* const end = text + length;
    for (const wchar_t* next = text + ascii; next != end;) {
        unsigned long c = readScalar(next, end);
        if (c == 0) {
            out.clear();
            return false;
        }
        appendScalar(out, c);
    }
    return true;
}

bool encode(const wchar_t* text, char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    if (text == nullptr) return false;
    const wchar_t* const end = text + std::wcslen(text);
    size_t used = 0;
    for (const wchar_t* next = text; next != end;) {
        unsigned long c = readScalar(next, end);
        char bytes[4];
        const size_t count = c == 0 ? 0 : putScalar(bytes, c);
        if (count == 0 || size - used <= count) {
            out[0] = '\0';
            return false;
        }
        for (size_t i = 0; i < count; ++i) out[used++] = bytes[i];
    }
    out[used] = '\0';
    return true;
}

}  // namespace utf8
