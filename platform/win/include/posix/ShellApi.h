#pragma once

#include "WinTypes.h"

// The shell's actions on a file.

constexpr INT SW_HIDE = 0;
constexpr INT SW_SHOWNORMAL = 1;
constexpr INT SW_SHOWMINIMIZED = 2;
constexpr INT SW_SHOWMAXIMIZED = 3;
constexpr INT SW_SHOW = 5;
constexpr INT SW_SHOWDEFAULT = 10;

// Results of 32 and below are failures.
constexpr INT SE_ERR_FNF = 2;
constexpr INT SE_ERR_ACCESSDENIED = 5;
constexpr INT SE_ERR_OOM = 8;
constexpr INT SE_ERR_NOASSOC = 31;

// Carries out verb on file. Only "open" (or a null verb, its default) is
// known: it starts the desktop's opener with the path as its one argument,
// not through a shell, and returns without waiting for the viewer. Here the
// show state is not used, and parameters and directory must be null or empty
// (a document takes none). Returns a value above 32 when the opener was
// started; SE_ERR_FNF for a null or empty file, SE_ERR_NOASSOC for another
// verb, for parameters or a directory, or when the opener cannot be started.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCommand);
