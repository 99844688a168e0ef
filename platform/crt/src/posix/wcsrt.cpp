#include "wcsrt.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "FaultSites.h"
#include "Utf16.h"

wchar_t* _wcsdup(const wchar_t* str) {
    if (str == nullptr || FaultSites::shouldFail("alloc.crt.wcsdup")) return nullptr;
    size_t bytes = (std::wcslen(str) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(std::malloc(bytes));
    if (copy != nullptr) std::wmemcpy(copy, str, bytes / sizeof(wchar_t));
    return copy;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) {
    if (a == nullptr || b == nullptr)
        std::abort();  // the runtime's default for an invalid parameter
    return utf16::compare(a, b, true);
}

namespace {

bool isLengthModifier(wchar_t c) {
    return c == L'h' || c == L'l' || c == L'L' || c == L'j' || c == L'z' || c == L't' || c == L'q';
}

bool isFlagWidthOrPrecision(wchar_t c) {
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L' ' || c == L'#' ||
           c == L'.' || c == L'*' || c == L'\'';
}

// Rewrites a format of the target runtime into the C library's own: there a
// bare %s or %c is wide and %hs or %hc narrow; here the C library reads a bare
// one as narrow and wants %ls or %lc for wide.
std::wstring toLibraryFormat(const wchar_t* format) {
    std::wstring out;
    for (const wchar_t* p = format; *p != 0; ++p) {
        out.push_back(*p);
        if (*p != L'%') continue;
        if (p[1] == L'%') {
            out.push_back(*++p);
            continue;
        }
        while (p[1] != 0 && isFlagWidthOrPrecision(p[1])) out.push_back(*++p);
        std::wstring modifiers;
        while (p[1] != 0 && isLengthModifier(p[1])) modifiers.push_back(*++p);
        wchar_t conversion = p[1];
        if (conversion == 0) {
            out += modifiers;
            break;
        }
        ++p;
        if (conversion == L's' || conversion == L'c') {
            if (modifiers == L"h")
                modifiers.clear();  // narrow
            else if (modifiers.empty())
                modifiers = L"l";  // wide
        } else if (conversion == L'S' || conversion == L'C') {
            conversion = conversion == L'S' ? L's' : L'c';  // opposite width: narrow
            modifiers.clear();
        }
        out += modifiers;
        out.push_back(conversion);
    }
    return out;
}

}  // namespace

int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
    if (format == nullptr || buffer == nullptr || count == 0) return -1;
    std::wstring libraryFormat = toLibraryFormat(format);
    return std::vswprintf(buffer, count, libraryFormat.c_str(), args);
}

int _vscwprintf(const wchar_t* format, va_list args) {
    if (format == nullptr) return -1;
    std::wstring libraryFormat = toLibraryFormat(format);
    // The C library's wide formatter cannot tell the size it needs; grow until
    // the text fits.
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int written = std::vswprintf(buffer.data(), buffer.size(), libraryFormat.c_str(), copy);
        va_end(copy);
        if (written >= 0) return written;
        if (buffer.size() >= (size_t{1} << 26)) return -1;  // a format error, not a long text
        buffer.resize(buffer.size() * 2);
    }
}
