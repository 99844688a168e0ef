// The shell's actions, reached through the test hook first.
//
// This library defines ShellExecuteW itself and exports it. Programs and
// libraries linked against it find the name here before the system's shell
// library, which comes later among the default libraries; the call then goes
// on to the system's function unless a recorder is installed. The system's
// header is not included, since it declares the name as imported.

#include <windows.h>

#include "FaultSites.h"
#include "ShellExecuteHook.h"

extern "C" __declspec(dllexport) HINSTANCE WINAPI
    ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                  INT showCommand);

namespace {

constexpr INT kNoAssociation = 31;  // SE_ERR_NOASSOC

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

// The system's function, found once; null when the shell library is missing.
ShellExecuteFunction systemShellExecute() {
    static const ShellExecuteFunction function = [] {
        HMODULE shell = LoadLibraryW(L"shell32.dll");
        FARPROC address = shell != nullptr ? GetProcAddress(shell, "ShellExecuteW") : nullptr;
        return reinterpret_cast<ShellExecuteFunction>(reinterpret_cast<void*>(address));
    }();
    return function;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                               LPCWSTR directory, INT showCommand) {
    int failure = kNoAssociation;
    if (FaultSites::shouldFail("shell.execute", &failure)) {
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(failure));
    }
    if (const ShellExecuteHook::Recorder& recorder = ShellExecuteHook::recorder()) {
        return recorder(window, verb, file, parameters, directory, showCommand);
    }
    ShellExecuteFunction function = systemShellExecute();
    if (function == nullptr)
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(kNoAssociation));
    return function(window, verb, file, parameters, directory, showCommand);
}
