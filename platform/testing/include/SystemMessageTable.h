#pragma once

#include "WinTypes.h"

// Test hook over the texts FormatMessageW finds. The table starts with the
// system's own texts (each ending in "\r\n", as the system's do) for the codes
// the automation layer meets; a test can replace or remove a text and put the
// table back as it was.
class SystemMessageTable {
  public:
    static void setText(DWORD code, const wchar_t* text);
    static void removeText(DWORD code);
    static void restore();
    // The text for code, or null.
    static const wchar_t* text(DWORD code);
};
