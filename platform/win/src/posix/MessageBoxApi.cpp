/*
 * Passes message boxes to the hook's handler, or to standard error without one.
 */
#include "MessageBoxApi.h"

#include "../MessageBoxDefault.h"
#include "MessageBoxHook.h"

INT MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (const auto& handler = MessageBoxHook::handler()) return handler(owner, text, caption, type);
    return showOnStandardError(text, caption);
}
