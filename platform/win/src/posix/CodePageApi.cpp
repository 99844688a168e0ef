#include "CodePageApi.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

#include "NarrowCodePage.h"
#include "OrOutOfMemory.h"
#include "WinError.h"

namespace {

thread_local UINT threadCodePage = CP_WESTERN;

// The converter's name of a code page: the system's converters know most
// Windows code pages as "CP<number>"; US-ASCII, Mac Roman, the ISO 8859
// parts and UTF-8 go by their own names. A page the system lacks fails to
// open.
std::string charsetOf(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP) codePage = threadCodePage;
    switch (codePage) {
        case CP_UTF8:
            return "UTF-8";
        case 20127:
            return "ANSI_X3.4-1968";
        case 10000:
            return "MACINTOSH";
        case 28603:
            return "ISO-8859-13";
        case 28605:
            return "ISO-8859-15";
        default:
            break;
    }
    if (codePage >= 28591 && codePage <= 28599) {
        return "ISO-8859-" + std::to_string(codePage - 28590);
    }
    return "CP" + std::to_string(codePage);
}

int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// One open converter, closed on every path.
class Converter {
  public:
    Converter(const std::string& to, const std::string& from)
        : handle_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (valid()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts what is left of [in, in + inLeft) into out; stops at the first
    // sequence it cannot convert (in then points at it) and returns false.
    // At the end of the input, what the converter holds back (a letter that
    // a combining mark might still join) is let out.
    bool convert(const char*& in, size_t& inLeft, std::string& out) {
        char chunk[256];
        while (inLeft > 0) {
            char* next = chunk;
            size_t room = sizeof chunk;
            char* from = const_cast<char*>(in);
            const size_t result = iconv(handle_, &from, &inLeft, &next, &room);
            in = from;
            out.append(chunk, static_cast<size_t>(next - chunk));
            if (result == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        char* next = chunk;
        size_t room = sizeof chunk;
        iconv(handle_, nullptr, nullptr, &next, &room);
        out.append(chunk, static_cast<size_t>(next - chunk));
        return true;
    }

    // Converts a whole text from the initial state; false when any of it
    // does not convert.
    bool convertAll(const char* in, size_t size, std::string& out) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        return convert(in, size, out);
    }

  private:
    iconv_t handle_;
};

// Copies a converted text of count units to the caller (or only counts it).
template <class Unit>
int deliver(const Unit* converted, size_t count, Unit* out, int room) {
    if (count > static_cast<size_t>(INT32_MAX)) return fail(ERROR_INVALID_PARAMETER);
    if (room == 0) return static_cast<int>(count);
    if (count > static_cast<size_t>(room)) return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, converted, count * sizeof(Unit));
    return static_cast<int>(count);
}

// Wide text into a code page, where each character must come back as
// itself (WC_NO_BEST_FIT_CHARS): the system's converters map some characters
// one way only, to a look-alike (U+00A5 to the backslash of 932), and such a
// character counts as one the code page cannot hold. Whole text first, then
// character by character when it does not come back whole.
class NoBestFit {
  public:
    explicit NoBestFit(const std::string& charset)
        : narrow_(charset, "WCHAR_T"), wide_("WCHAR_T", charset) {}

    // False when the system lacks the code page.
    bool convert(const wchar_t* text, size_t count, char fallback, std::string& out,
                 bool& usedDefault) {
        if (!narrow_.valid() || !wide_.valid()) return false;
        if (exact(text, count, out)) return true;
        out.clear();
        std::string one;
        for (size_t i = 0; i < count; ++i) {
            if (exact(text + i, 1, one)) {
                out += one;
            } else {
                out += fallback;
                usedDefault = true;
            }
        }
        return true;
    }

  private:
    bool exact(const wchar_t* text, size_t count, std::string& bytes) {
        const size_t size = count * sizeof(wchar_t);
        std::string back;
        return narrow_.convertAll(reinterpret_cast<const char*>(text), size, bytes) &&
               wide_.convertAll(bytes.data(), bytes.size(), back) && back.size() == size &&
               std::memcmp(back.data(), text, size) == 0;
    }

    Converter narrow_;
    Converter wide_;
};

// Wide text into a code page, each character it cannot hold as fallback;
// false when the system lacks the code page.
bool withDefaults(const std::string& charset, const wchar_t* wide, size_t count,
                  const std::string& fallback, std::string& out, bool& usedDefault) {
    Converter converter(charset, "WCHAR_T");
    if (!converter.valid()) return false;
    const char* in = reinterpret_cast<const char*>(wide);
    size_t left = count * sizeof(wchar_t);
    while (!converter.convert(in, left, out)) {
        out += fallback;
        usedDefault = true;
        in += sizeof(wchar_t);
        left -= sizeof(wchar_t);
    }
    return true;
}

}  // namespace

void NarrowCodePage::setForThread(UINT codePage) {
    threadCodePage = codePage;
}

UINT NarrowCodePage::forThread() {
    return threadCodePage;
}

UINT GetACP() {
    return threadCodePage;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int byteCount, LPWSTR wide,
                        int wideCount) {
    return orOutOfMemory(0, [&]() -> int {
        if (text == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0 ||
            (wideCount > 0 && wide == nullptr) || (flags & ~MB_ERR_INVALID_CHARS) != 0)
            return fail(ERROR_INVALID_PARAMETER);
        Converter converter("WCHAR_T", charsetOf(codePage));
        if (!converter.valid()) return fail(ERROR_INVALID_PARAMETER);
        size_t left = byteCount == -1 ? std::strlen(text) + 1 : static_cast<size_t>(byteCount);
        std::string bytes;
        while (!converter.convert(text, left, bytes)) {
            if ((flags & MB_ERR_INVALID_CHARS) != 0) return fail(ERROR_NO_UNICODE_TRANSLATION);
            const wchar_t replacement = 0xFFFD;
            bytes.append(reinterpret_cast<const char*>(&replacement), sizeof replacement);
            ++text;
            --left;
        }
        std::wstring converted(bytes.size() / sizeof(wchar_t), L'\0');
        std::memcpy(&converted[0], bytes.data(), converted.size() * sizeof(wchar_t));
        return deliver(converted.data(), converted.size(), wide, wideCount);
    });
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR out,
                        int byteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    return orOutOfMemory(0, [&]() -> int {
        const std::string charset = charsetOf(codePage);
        const bool utf8 = charset == "UTF-8";
        if (wide == nullptr || wideCount == 0 || wideCount < -1 || byteCount < 0 ||
            (byteCount > 0 && out == nullptr) || (flags & ~WC_NO_BEST_FIT_CHARS) != 0 ||
            (utf8 && (flags != 0 || defaultChar != nullptr || usedDefaultChar != nullptr)))
            return fail(ERROR_INVALID_PARAMETER);
        const size_t count =
            wideCount == -1 ? std::wcslen(wide) + 1 : static_cast<size_t>(wideCount);
        const char fallback = defaultChar != nullptr ? *defaultChar : '?';
        std::string converted;
        bool usedDefault = false;
        const bool known =
            (flags & WC_NO_BEST_FIT_CHARS) != 0
                ? NoBestFit(charset).convert(wide, count, fallback, converted, usedDefault)
                : withDefaults(charset, wide, count,
                               utf8 ? "\xEF\xBF\xBD" : std::string(1, fallback), converted,
                               usedDefault);
        if (!known) return fail(ERROR_INVALID_PARAMETER);
        if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
        return deliver(converted.data(), converted.size(), out, byteCount);
    });
}
