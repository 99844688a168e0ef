// Uses the module as a client module would, installed or included with
// add_subdirectory: its name constants, an owning list, a copy, and the
// command-line dump. Exits non-zero on any difference from what it expects.

#include <cstdio>
#include <cwchar>
#include <string>

#include "AcadString.h"
#include "ArxDbgRbList.h"
#include "ArxRbOper.h"
#include "HostCommandLine.h"
#include "acut.h"

// A client sees the exported classes and the platforms' public names, never a
// private header of the module or of a stand-in.
#if __has_include("GroupCode.h") ||                                           \
                  __has_include("OptionalArgument.h") ||                      \
                                __has_include("NameOrder.h") ||               \
                                              __has_include("HostCodes.h") || \
                                                            __has_include("ObjectXdata.h")
#error "a private header is visible to the client"
#endif

namespace {

int failures = 0;

void expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "client check failed: %s\n", what);
        ++failures;
    }
}

}  // namespace

int main() {
    expect(std::wcscmp(AcadString::openBrace, L"{") == 0, "openBrace is {");

    ArxDbgRbList list;
    resbuf* value = acutNewRb(1070);
    value->resval.rint = 5;
    list.addTail(value);
    resbuf* real = acutNewRb(1040);
    real->resval.rreal = 2.5;
    list.addTail(real);
    ArxDbgRbList copy(list);
    expect(copy.length() == 2, "the copy holds both nodes");

    std::wstring printed;
    HostCommandLine::setSink([&printed](const std::wstring& text) { printed += text; });
    ArxRbOper::printResbufChain(copy.data());
    HostCommandLine::resetSink();
    expect(printed == L"\n(1070 . 5)\n(1040 . 2.5)", "the dump of the copy");

    if (failures == 0) std::printf("client module check passed\n");
    return failures == 0 ? 0 : 1;
}
