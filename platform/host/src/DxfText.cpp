#include "DxfText.h"

#include <cstdint>
#include <cstdio>

#include "CodePageApi.h"
#include "Utf16.h"
#include "Utf8.h"

namespace dxf_text {
namespace {

constexpr UINT kCodePage = 1252;  // Western

void appendEscape(std::string& out, char16_t unit) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(unit));
    out += escape;
}

// The character's byte in the code page, or false when the code page has no
// such character: the conversion back must give the same character, since a
// system may map characters it lacks to look-alikes.
bool codePageByte(wchar_t c, char& byte) {
    wchar_t wide[2] = {c, 0};
    char narrow[4];
    BOOL usedDefault = FALSE;
    int bytes =
        WideCharToMultiByte(kCodePage, 0, wide, 1, narrow, sizeof narrow, nullptr, &usedDefault);
    if (bytes != 1 || usedDefault) return false;
    wchar_t back = 0;
    if (MultiByteToWideChar(kCodePage, 0, narrow, 1, &back, 1) != 1 || back != c) return false;
    byte = narrow[0];
    return true;
}

void appendCodePage(std::string& out, const wchar_t* text) {
    for (const wchar_t* c = text; *c != 0; ++c) {
        char byte = 0;
        if (static_cast<uint32_t>(*c) < 0x80) {
            out += static_cast<char>(*c);
        } else if (codePageByte(*c, byte)) {
            out += byte;
        } else {
            char16_t units[2];
            size_t count = utf16::encode(c, 1, units);
            for (size_t i = 0; i < count; ++i) appendEscape(out, units[i]);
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

}  // namespace

void append(std::string& out, const wchar_t* text, bool utf8) {
    if (text == nullptr) return;
    if (utf8) {
        appendUtf8(out, text);
    } else {
        appendCodePage(out, text);
    }
}

}  // namespace dxf_text
