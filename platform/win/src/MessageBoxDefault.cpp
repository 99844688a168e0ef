#include "MessageBoxDefault.h"

#include <cstdio>
#include <string>

#include "Utf8.h"

namespace {

// The text in UTF-8 for the terminal; a text that cannot be encoded shows as
// a mark rather than not at all.
std::string forTerminal(LPCWSTR text) {
    std::string out;
    if (text == nullptr) return out;
    if (!utf8::encode(text, out)) out = "?";
    return out;
}

}  // namespace

INT showOnStandardError(LPCWSTR text, LPCWSTR caption) {
    std::fprintf(stderr, "[%s] %s\n", forTerminal(caption).c_str(), forTerminal(text).c_str());
    return 1;  // IDOK
}
