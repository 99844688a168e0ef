// A client that uses the stand-ins after the module was mapped and then exits
// with the module still loaded: the module's static clean-up (which clears
// its optional argument through VariantClear) then runs after, or before, the
// stand-ins' own, in whatever order the process picks. A sanitizer build
// fails this program when either side is reached after its clean-up.
#include <cstdio>
#include <string>

#include "AcApDocManager.h"
#include "AcRxDictionary.h"
#include "AcadString.h"
#include "ComTrace.h"
#include "HostCommandLine.h"
#include "ShellExecuteHook.h"
#include "Variant.h"
#include "acut.h"

int main() {
    // Each of these makes a stand-in's state now, after the module's statics.
#ifndef _WIN32  // where the automation layer is a stand-in
    ComTrace::startRecording();
#endif
    VARIANT value;
    VariantInit(&value);
    VariantClear(&value);
    HostCommandLine::setSink([](const std::wstring&) {});
    acutPrintf(L"%s", AcadString::openBrace);
    ShellExecuteHook::setRecorder(
        [](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) { return HINSTANCE(nullptr); });
    acDocManagerPtr();
    acrxSysRegistry();
#ifndef _WIN32
    if (ComTrace::clearedTypes().empty()) return 1;
#endif
    std::printf("exiting with the module loaded\n");
    return 0;
}
