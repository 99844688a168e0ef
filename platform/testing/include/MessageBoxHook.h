#pragma once

#include <functional>

#include "WinTypes.h"

// Test hook: while a handler is installed, MessageBoxW hands its arguments to
// it and returns what it returns.
class MessageBoxHook {
  public:
    using Handler = std::function<INT(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)>;

    static void setHandler(Handler handler);
    static void resetHandler();
    // The installed handler, or an empty one.
    static const Handler& handler();
};
