// Message boxes, reached through the test hook first.
//
// This library defines MessageBoxW itself and exports it, as it does
// ShellExecuteW: programs and libraries linked against it find the name here
// before the system's user library. Without a handler the box goes to
// standard error, as elsewhere, so that no test or demo ever waits for a
// user. winuser.h is kept out, since it declares the name as imported.
#define NOUSER

#include "../MessageBoxDefault.h"
#include "MessageBoxHook.h"

extern "C" __declspec(dllexport) int __stdcall MessageBoxW(HWND owner, LPCWSTR text,
                                                           LPCWSTR caption, UINT type);

int __stdcall MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (const auto& handler = MessageBoxHook::handler()) return handler(owner, text, caption, type);
    return showOnStandardError(text, caption);
}
