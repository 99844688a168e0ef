/*
 * Writes wide text as a quoted JSON string by way of UTF-16 units, and doubles with as few digits
 * as read back exactly.
 */
#include "JsonText.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "Utf16.h"

namespace {

void appendEscape(std::wstring& out, unsigned unit) {
    // Holds the six characters of an escape and the terminator, as a unit has at most four hex
    // digits.
    wchar_t escape[8];
    std::swprintf(escape, sizeof escape / sizeof escape[0], L"\\u%04x", unit);
    out += escape;
}

void appendUnit(std::wstring& out, char16_t unit) {
    switch (unit) {
        case u'"':
            out += L"\\\"";
            return;
        case u'\\':
            out += L"\\\\";
            return;
        case u'\n':
            out += L"\\n";
            return;
        case u'\t':
            out += L"\\t";
            return;
        default:
            break;
    }
    if (unit < 0x20 || unit > 0x7E) {
        appendEscape(out, unit);
    } else {
        out += static_cast<wchar_t>(unit);
    }
}

}  // namespace

std::wstring JsonText::quoted(const wchar_t* text) {
    if (text == nullptr) return L"null";
    const size_t characters = std::wcslen(text);
    std::vector<char16_t> units(utf16::length(text, characters));
    utf16::encode(text, characters, units.data());
    std::wstring out = L"\"";
    for (char16_t unit : units) appendUnit(out, unit);
    return out + L"\"";
}

std::wstring JsonText::number(double value) {
    if (!std::isfinite(value)) return L"null";
    wchar_t text[32];
    std::swprintf(text, 32, L"%.15g", value);
    // 0.1 survives 15 digits; 0.1 + 0.2 prints as 0.3, another double, so 17 digits give
    // 0.30000000000000004.
    if (std::wcstod(text, nullptr) != value) std::swprintf(text, 32, L"%.17g", value);
    return text;
}
