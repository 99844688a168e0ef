#pragma once

#include "WinTypes.h"

// Mapping libraries into the process. Failures set the last error.

using FARPROC = std::intptr_t (*)();

// Maps the library at fileName and runs its initialisation; a library mapped
// already is counted again. Null with ERROR_MOD_NOT_FOUND when it cannot be
// mapped.
HMODULE LoadLibraryW(LPCWSTR fileName);

// The address of an exported function, or null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Releases one count of a mapped library; the last one unmaps it.
BOOL FreeLibrary(HMODULE module);
