#include "Bstr.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "FaultSites.h"

namespace {

// The length sits in a header directly in front of the characters.
struct Header {
    UINT length;
};
constexpr size_t headerSize =
    (sizeof(Header) + alignof(OLECHAR) - 1) / alignof(OLECHAR) * alignof(OLECHAR);

Header* headerOf(BSTR text) {
    return reinterpret_cast<Header*>(reinterpret_cast<char*>(text) - headerSize);
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    if (FaultSites::shouldFail("alloc.com.string")) return nullptr;
    char* block = static_cast<char*>(
        std::malloc(headerSize + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    reinterpret_cast<Header*>(block)->length = length;
    BSTR result = reinterpret_cast<BSTR>(block + headerSize);
    if (text != nullptr)
        std::wmemcpy(result, text, length);
    else
        std::wmemset(result, L'\0', length);
    result[length] = L'\0';
    return result;
}

void SysFreeString(BSTR text) {
    if (text != nullptr) std::free(headerOf(text));
}

UINT SysStringLen(BSTR text) {
    return text != nullptr ? headerOf(text)->length : 0;
}
