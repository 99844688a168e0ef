#pragma once

#include <functional>

#include "WinTypes.h"

// Test hook: while a recorder is installed, ShellExecuteW hands its arguments
// to the recorder instead of starting a program and returns what it returns.
class ShellExecuteHook {
  public:
    using Recorder =
        std::function<HINSTANCE(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                LPCWSTR directory, INT showCommand)>;

    static void setRecorder(Recorder recorder);
    static void resetRecorder();
    // The installed recorder, or an empty one.
    static const Recorder& recorder();
};
