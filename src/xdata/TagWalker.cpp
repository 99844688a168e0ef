/*
 * Turns one node into a nesting step by comparing its string with the brace constants, a null
 * string counting as neither brace.
 */
#include "TagWalker.h"

#include <cwchar>

#include "AcadString.h"

namespace {

bool isControl(const resbuf& node, const wchar_t* text) {
    return node.restype == group_code::kControlString && node.resval.rstring != nullptr &&
           std::wcscmp(node.resval.rstring, text) == 0;
}

}  // namespace

int TagWalker::levelChange(const resbuf& node) {
    if (isControl(node, AcadString::openBrace)) return 1;
    return isControl(node, AcadString::endBrace) ? -1 : 0;
}
