#include "Utf16.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "Utf16Narrow.h"

namespace utf16 {
namespace {

constexpr unsigned long kFirstSupplementary = 0x10000;

bool isSupplementary(wchar_t c) {
    return static_cast<unsigned long>(c) >= kFirstSupplementary;
}

// Walks a text one UTF-16 code unit at a time.
class UnitReader {
  public:
    explicit UnitReader(const wchar_t* text) : next_(text) {}

    // The next code unit, or 0 at the terminator.
    char16_t read() {
        if (pendingTrail_ != 0) {
            char16_t unit = pendingTrail_;
            pendingTrail_ = 0;
            return unit;
        }
        wchar_t c = *next_;
        if (c == 0) return 0;
        ++next_;
        if (!isSupplementary(c)) return static_cast<char16_t>(c);
        unsigned long offset = static_cast<unsigned long>(c) - kFirstSupplementary;
        pendingTrail_ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        return static_cast<char16_t>(0xD800 + (offset >> 10));
    }

  private:
    const wchar_t* next_;
    char16_t pendingTrail_ = 0;
};

char16_t foldAscii(char16_t unit) {
    return static_cast<char16_t>(unit - u'A') < 26 ? static_cast<char16_t>(unit + (u'a' - u'A'))
                                                   : unit;
}

}  // namespace

size_t length(const wchar_t* text, size_t length) {
    size_t units = length;
    if constexpr (sizeof(wchar_t) > 2) {
        for (size_t i = 0; i < length; ++i) units += isSupplementary(text[i]) ? 1 : 0;
    }
    return units;
}

size_t length(const wchar_t* text) {
    size_t characters = 0;
    return text ? measure(text, characters) : 0;
}

// One pass for both counts: the texts measured are mostly a few characters,
// where a separate wcslen costs more than the loop itself.
size_t measure(const wchar_t* text, size_t& characters) {
    const wchar_t* end = text;
    size_t supplementary = 0;
    for (; *end != 0; ++end) {
        if constexpr (sizeof(wchar_t) > 2) supplementary += isSupplementary(*end) ? 1 : 0;
    }
    characters = static_cast<size_t>(end - text);
    return characters + supplementary;
}

size_t encodeEach(const wchar_t* text, size_t length, char16_t* out) {
    char16_t* next = out;
    for (size_t i = 0; i < length; ++i) {
        wchar_t c = text[i];
        if (!isSupplementary(c)) {
            *next++ = static_cast<char16_t>(c);
            continue;
        }
        unsigned long offset = static_cast<unsigned long>(c) - kFirstSupplementary;
        *next++ = static_cast<char16_t>(0xD800 + (offset >> 10));
        *next++ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
    return static_cast<size_t>(next - out);
}

size_t encode(const wchar_t* text, size_t length, char16_t* out) {
    return encodeInline(text, length, out);
}

void append(std::u16string& out, const wchar_t* text, size_t length) {
    size_t start = out.size();
    out.resize(start + utf16::length(text, length));
    encode(text, length, &out[start]);
}

void appendCharacter(std::wstring& out, unsigned long c) {
    if (sizeof(wchar_t) == 2 && c >= kFirstSupplementary) {
        out.push_back(static_cast<wchar_t>(0xD800 + ((c - kFirstSupplementary) >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + ((c - kFirstSupplementary) & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(c));
    }
}

int compare(const wchar_t* a, const wchar_t* b, bool ignoreCase) {
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
    // Fast path: equal characters give equal code units, and a character of
    // the Basic Multilingual Plane is its own code unit; so until the texts
    // differ at a supplementary character the characters themselves decide.
    for (;; ++a, ++b) {
        wchar_t l = *a;
        wchar_t r = *b;
        if (l == r) {
            if (l == 0) return 0;
            continue;
        }
        if (isSupplementary(l) || isSupplementary(r)) break;
        char16_t left = static_cast<char16_t>(l);
        char16_t right = static_cast<char16_t>(r);
        if (ignoreCase) {
            left = foldAscii(left);
            right = foldAscii(right);
        }
        if (left != right) return left < right ? -1 : 1;
    }
    UnitReader left(a);
    UnitReader right(b);
    for (;;) {
        char16_t l = left.read();
        char16_t r = right.read();
        if (ignoreCase) {
            l = foldAscii(l);
            r = foldAscii(r);
        }
        if (l != r) return l < r ? -1 : 1;
        if (l == 0) return 0;
    }
}

size_t hashIgnoringCase(const wchar_t* text) {
    // 64-bit FNV-1a over the folded code units.
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = 14695981039346656037ull;
    const wchar_t* next = text != nullptr ? text : L"";
    // One test per character for the common case: the end and a supplementary
    // character both leave the loop.
    for (; static_cast<unsigned long>(*next) - 1 < kFirstSupplementary - 1; ++next) {
        hash = (hash ^ foldAscii(static_cast<char16_t>(*next))) * kPrime;
    }
    if (*next != 0) {
        UnitReader rest(next);
        for (char16_t unit = rest.read(); unit != 0; unit = rest.read()) {
            hash = (hash ^ foldAscii(unit)) * kPrime;
        }
    }
    return static_cast<size_t>(hash ^ (hash >> 29));
}

}  // namespace utf16
