#include "Bstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "FaultSites.h"

namespace {

// A header directly in front of the characters: the room of the block, in
// characters before the terminating null, and then the length, which is
// what SysStringLen reads. A string made again in a block with room for it
// keeps the block.
struct Header {
    UINT room;
    UINT length;
};
constexpr size_t headerSize =
    (sizeof(Header) + alignof(OLECHAR) - 1) / alignof(OLECHAR) * alignof(OLECHAR);

Header* headerOf(BSTR text) {
    return reinterpret_cast<Header*>(reinterpret_cast<char*>(text) - headerSize);
}

// A string of length characters, not yet set but for its terminating null.
BSTR allocate(UINT length) {
    if (FaultSites::shouldFail("alloc.com.string")) return nullptr;
    char* block = static_cast<char*>(
        std::malloc(headerSize + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    *reinterpret_cast<Header*>(block) = {length, length};
    BSTR result = reinterpret_cast<BSTR>(block + headerSize);
    result[length] = L'\0';
    return result;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    BSTR result = allocate(length);
    if (result == nullptr) return nullptr;
    if (text != nullptr)
        std::wmemcpy(result, text, length);
    else
        std::wmemset(result, L'\0', length);
    return result;
}

INT SysReAllocStringLen(BSTR* text, const OLECHAR* from, UINT length) {
    BSTR old = *text;
    if (old != nullptr && headerOf(old)->room >= length) {
        if (from != nullptr) std::wmemmove(old, from, length);
        const UINT kept = headerOf(old)->length;
        if (from == nullptr && length > kept) std::wmemset(old + kept, L'\0', length - kept);
        headerOf(old)->length = length;
        old[length] = L'\0';
        return 1;
    }
    BSTR made = allocate(length);
    if (made == nullptr) return 0;
    const UINT kept = from != nullptr ? length : std::min(length, SysStringLen(old));
    if (kept > 0) std::wmemcpy(made, from != nullptr ? from : old, kept);
    std::wmemset(made + kept, L'\0', length - kept);
    SysFreeString(old);
    *text = made;
    return 1;
}

void SysFreeString(BSTR text) {
    if (text != nullptr) std::free(headerOf(text));
}

UINT SysStringLen(BSTR text) {
    return text != nullptr ? headerOf(text)->length : 0;
}
