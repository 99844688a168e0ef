#pragma once

#include "WinTypes.h"

// Test hook: the calling thread's narrow code page, which CP_ACP stands for.
// Every thread starts with 1252.
class NarrowCodePage {
  public:
    static void setForThread(UINT codePage);
    static UINT forThread();
};
