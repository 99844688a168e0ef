#include "DxfText.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "CodePageApi.h"
#include "SystemOutOfMemory.h"
#include "Utf16.h"
#include "Utf8.h"

namespace dxf_text {
namespace {

struct Named {
    const char* name;
    unsigned codePage;
};

// The names a header gives code pages. A code page's first name is the one
// written; the others are read.
constexpr Named kCodePages[] = {
    {"ANSI_1252", 1252},  {"ANSI_1250", 1250},  {"ANSI_1251", 1251},  {"ANSI_1253", 1253},
    {"ANSI_1254", 1254},  {"ANSI_1255", 1255},  {"ANSI_1256", 1256},  {"ANSI_1257", 1257},
    {"ANSI_1258", 1258},  {"ANSI_874", 874},    {"ANSI_932", 932},    {"ANSI_936", 936},
    {"ANSI_949", 949},    {"ANSI_950", 950},    {"ANSI_1361", 1361},  {"ASCII", 20127},
    {"ISO8859_1", 28591}, {"ISO8859_2", 28592}, {"ISO8859_3", 28593}, {"ISO8859_4", 28594},
    {"ISO8859_5", 28595}, {"ISO8859_6", 28596}, {"ISO8859_7", 28597}, {"ISO8859_8", 28598},
    {"ISO8859_9", 28599}, {"DOS437", 437},      {"DOS850", 850},      {"DOS852", 852},
    {"DOS855", 855},      {"DOS857", 857},      {"DOS860", 860},      {"DOS861", 861},
    {"DOS863", 863},      {"DOS864", 864},      {"DOS865", 865},      {"DOS866", 866},
    {"DOS869", 869},      {"MACINTOSH", 10000}, {"DOS932", 932},      {"GB2312", 936},
    {"KSC5601", 949},     {"BIG5", 950},        {"JOHAB", 1361},
};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

// text becomes bytes, a character each, in place: assigning a range of bytes
// would make a string of them first. Its room only grows, so that a string
// serving value after value is not filled anew before each. True when every
// byte was ASCII, which is then what text holds.
bool widenedAscii(std::string_view bytes, std::wstring& text) {
    if (text.size() < bytes.size()) text.resize(bytes.size());
    wchar_t* out = &text[0];
    unsigned seen = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        seen |= byte;
        out[i] = static_cast<wchar_t>(byte);
    }
    text.resize(bytes.size());
    return seen < 0x80;
}

void appendEscape(std::string& out, char16_t unit) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(unit));
    out += escape;
}

void appendEscapes(std::string& out, wchar_t c) {
    char16_t units[2];
    const size_t count = utf16::encode(&c, 1, units);
    for (size_t i = 0; i < count; ++i) appendEscape(out, units[i]);
}

// Appends count characters of text in the code page; false, with out as it
// was, when the code page cannot hold one of them exactly. No code page here
// takes more than two bytes for a UTF-16 unit (four leave room to spare).
bool appendExactly(std::string& out, const wchar_t* text, size_t count, unsigned codePage) {
    if (count > INT_MAX / 8) return false;
    const size_t at = out.size();
    const int room = static_cast<int>(count * 4);
    out.resize(at + static_cast<size_t>(room));
    BOOL usedDefault = FALSE;
    const int written =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text, static_cast<int>(count), &out[at],
                            room, nullptr, &usedDefault);
    if (written == 0) host_detail::throwIfOutOfMemory();
    const bool exact = written > 0 && !usedDefault;
    out.resize(exact ? at + static_cast<size_t>(written) : at);
    return exact;
}

void appendCodePage(std::string& out, const wchar_t* text, unsigned codePage) {
    const size_t length = std::wcslen(text);
    if (appendExactly(out, text, length, codePage)) return;
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<uint32_t>(text[i]) < 0x80) {
            out += static_cast<char>(text[i]);
        } else if (!appendExactly(out, text + i, 1, codePage)) {
            appendEscapes(out, text[i]);
        }
    }
}

void appendUtf8(std::string& out, const wchar_t* text) {
    std::string encoded;
    if (utf8::encode(text, encoded)) {
        out += encoded;
        return;
    }
    // A lone surrogate has no UTF-8 form: each character on its own, such a
    // unit escaped.
    for (const wchar_t* c = text; *c != 0; ++c) {
        wchar_t one[2] = {*c, 0};
        if (utf8::encode(one, encoded)) {
            out += encoded;
        } else {
            appendEscape(out, static_cast<char16_t>(*c));
        }
    }
}

bool widen(std::string_view bytes, unsigned codePage, std::wstring& text) {
    if (codePage == kUtf8) return utf8::decode(std::string(bytes), text);
    if (codePage == 0 || bytes.size() > INT_MAX) return false;
    const int size = static_cast<int>(bytes.size());
    const int count =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (count > 0) {
        text.resize(static_cast<size_t>(count));
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, &text[0],
                                count) == count) {
            return true;
        }
    }
    host_detail::throwIfOutOfMemory();
    return false;
}

int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

// The unit of an escape \U+XXXX at text[at], or -1 when none starts there.
long escapeAt(const std::wstring& text, size_t at) {
    if (text.compare(at, 3, L"\\U+") != 0 || at + 7 > text.size()) return -1;
    long unit = 0;
    for (size_t k = at + 3; k < at + 7; ++k) {
        const int digit = hexDigit(text[k]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The character of an eight-digit escape \U+XXXXXXXX at text[at], which some
// writers give a character beyond the basic plane, or -1 when none starts
// there. Planes 10 and 13 hold no characters and are left out: their first
// four digits are those of a line break's escape, which may be followed by
// hexadecimal digits of the text.
long wideEscapeAt(const std::wstring& text, size_t at) {
    constexpr size_t kDigits = 8;
    if (text.compare(at, 3, L"\\U+") != 0 || at + 3 + kDigits > text.size()) return -1;
    unsigned long value = 0;
    for (size_t k = at + 3; k < at + 3 + kDigits; ++k) {
        const int digit = hexDigit(text[k]);
        if (digit < 0) return -1;
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    const unsigned long plane = value >> 16;
    if (plane < 1 || plane > 0x10 || plane == 0xA || plane == 0xD) return -1;
    return static_cast<long>(value);
}

bool isHighSurrogate(long unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(long unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Replaces each escape but that of a zero by its UTF-16 unit, or an
// eight-digit one by its character; where wchar_t holds a whole character, a high and a low
// surrogate escaped one after the other become the character they stand for.
std::wstring unescaped(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const long character = wideEscapeAt(text, i);
        if (character >= 0) {
            utf16::appendCharacter(out, static_cast<unsigned long>(character));
            i += 10;
            continue;
        }
        long unit = escapeAt(text, i);
        // A zero would end the text, and what follows it would be lost: it
        // stays the escape it was.
        if (unit <= 0) {
            out += text[i];
            continue;
        }
        i += 6;
        const long low = sizeof(wchar_t) == 4 && isHighSurrogate(unit) ? escapeAt(text, i + 1) : -1;
        if (isLowSurrogate(low)) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 7;
        }
        out += static_cast<wchar_t>(unit);
    }
    return out;
}

void appendLine(std::string& out, const wchar_t* text, unsigned codePage) {
    if (codePage == kUtf8) {
        appendUtf8(out, text);
    } else {
        appendCodePage(out, text, codePage);
    }
}

// A line break would end the value's line in the file, and the rest would be
// read as the next group: each goes out as an escape, which reads back as it.
void appendEscapingLineBreaks(std::string& out, const wchar_t* text, unsigned codePage) {
    std::wstring line;
    for (const wchar_t* c = text;; ++c) {
        if (*c != 0 && *c != L'\n' && *c != L'\r') {
            line += *c;
            continue;
        }
        appendLine(out, line.c_str(), codePage);
        if (*c == 0) return;
        appendEscape(out, static_cast<char16_t>(*c));
        line.clear();
    }
}

// Most values hold no backslash, so no escape.
bool holdsNoEscape(std::string_view bytes) {
    return bytes.empty() || std::memchr(bytes.data(), '\\', bytes.size()) == nullptr ||
           bytes.find("\\U+") == std::string_view::npos;
}

}  // namespace

unsigned codePageNamed(std::string_view name) {
    for (const Named& named : kCodePages) {
        if (sameLetters(name, named.name)) return named.codePage;
    }
    return 0;
}

const char* nameOf(unsigned codePage) {
    for (const Named& named : kCodePages) {
        if (named.codePage == codePage) return named.name;
    }
    return nullptr;
}

bool canWrite(unsigned codePage) {
    if (nameOf(codePage) == nullptr) return false;
    wchar_t letter = 0;
    if (MultiByteToWideChar(codePage, 0, "a", 1, &letter, 1) == 1) return letter == L'a';
    host_detail::throwIfOutOfMemory();
    return false;
}

// ASCII, which most text is, reads the same in UTF-8 and in every code page:
// each character is its byte, written in place.
void append(std::string& out, const wchar_t* text, unsigned codePage) {
    if (text == nullptr) return;
    const size_t length = std::wcslen(text);
    const size_t at = out.size();
    out.resize(at + length);
    if (putPlainAscii(text, length, &out[at]) == length) return;
    out.resize(at);
    if (std::wcspbrk(text, L"\r\n") != nullptr) {
        appendEscapingLineBreaks(out, text, codePage);
    } else {
        appendLine(out, text, codePage);
    }
}

bool decode(std::string_view bytes, unsigned codePage, std::wstring& text) {
    if (widenedAscii(bytes, text)) {
        if (holdsNoEscape(bytes)) return true;
    } else {
        text.clear();
        if (!widen(bytes, codePage, text)) {
            text.clear();
            return false;
        }
    }
    if (text.find(L"\\U+") != std::wstring::npos) text = unescaped(text);
    return true;
}

}  // namespace dxf_text
