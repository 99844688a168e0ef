// Message boxes, reached through the test hook first.
//
// This library defines MessageBoxW itself and exports it, as it does
// ShellExecuteW: programs and libraries linked against it find the name here
// before the system's user library. Without a handler the box goes to
// standard error, as elsewhere, so that no test or demo ever waits for a
// user. The system's header is not included, since it declares the name as
// imported.

// winuser.h would declare MessageBoxW as imported.
#define NOUSER

#include <cstdio>
#include <string>

#include "MessageBoxHook.h"

extern "C" __declspec(dllexport) int __stdcall MessageBoxW(HWND owner, LPCWSTR text,
                                                           LPCWSTR caption, UINT type);

namespace {

constexpr int kOk = 1;  // IDOK

std::string forTerminal(LPCWSTR text) {
    std::string out;
    for (; text != nullptr && *text != L'\0'; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

}  // namespace

int __stdcall MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (const auto& handler = MessageBoxHook::handler()) return handler(owner, text, caption, type);
    std::fprintf(stderr, "[%s] %s\n", forTerminal(caption).c_str(), forTerminal(text).c_str());
    return kOk;
}
