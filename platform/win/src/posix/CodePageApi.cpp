#include "CodePageApi.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

#include "NarrowCodePage.h"
#include "WinError.h"

namespace {

thread_local UINT threadCodePage = CP_WESTERN;

// The converter's name of a code page, or null for one not served.
const char* charsetOf(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP) codePage = threadCodePage;
    switch (codePage) {
        case CP_GBK:
            return "CP936";
        case CP_WESTERN:
            return "CP1252";
        case CP_UTF8:
            return "UTF-8";
        default:
            return nullptr;
    }
}

int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// One open converter, closed on every path.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts what is left of [in, in + inLeft) into out; stops at the first
    // sequence it cannot convert (in then points at it) and returns false.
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
        return true;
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
    const char* charset = charsetOf(codePage);
    if (charset == nullptr || text == nullptr || byteCount == 0 || byteCount < -1 ||
        wideCount < 0 || (wideCount > 0 && wide == nullptr) || (flags & ~MB_ERR_INVALID_CHARS) != 0)
        return fail(ERROR_INVALID_PARAMETER);
    Converter converter("WCHAR_T", charset);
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
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR out,
                        int byteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    const char* charset = charsetOf(codePage);
    const bool utf8 = charset != nullptr && std::strcmp(charset, "UTF-8") == 0;
    if (charset == nullptr || wide == nullptr || wideCount == 0 || wideCount < -1 ||
        byteCount < 0 || (byteCount > 0 && out == nullptr) || flags != 0 ||
        (utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr)))
        return fail(ERROR_INVALID_PARAMETER);
    Converter converter(charset, "WCHAR_T");
    if (!converter.valid()) return fail(ERROR_INVALID_PARAMETER);
    const size_t count = wideCount == -1 ? std::wcslen(wide) + 1 : static_cast<size_t>(wideCount);
    const char* in = reinterpret_cast<const char*>(wide);
    size_t left = count * sizeof(wchar_t);
    std::string converted;
    bool usedDefault = false;
    while (!converter.convert(in, left, converted)) {
        if (utf8)
            converted += "\xEF\xBF\xBD";
        else
            converted += defaultChar != nullptr ? *defaultChar : '?';
        usedDefault = true;
        in += sizeof(wchar_t);
        left -= sizeof(wchar_t);
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return deliver(converted.data(), converted.size(), out, byteCount);
}
