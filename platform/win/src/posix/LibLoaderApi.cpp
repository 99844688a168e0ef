/*
 * Loads, searches and closes shared libraries through the dl functions, turning each failure into
 * a null or FALSE result plus a last error.
 */
#include "LibLoaderApi.h"

#include <dlfcn.h>

#include <string>

#include "SystemPath.h"
#include "WinError.h"

// A module handle is the handle dlopen gives.

HMODULE LoadLibraryW(LPCWSTR fileName) {
    std::string name;
    // systemPath has already set the last error when it fails.
    if (!systemPath(fileName, name)) return nullptr;
    // RTLD_NOW makes unresolved functions fail here rather than at their first call.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HMODULE>(library);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (module == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = ::dlsym(module, name);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    // dlclose counts references, so each successful load needs its own FreeLibrary.
    if (module == nullptr || ::dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
