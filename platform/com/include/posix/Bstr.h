#pragma once

#include "WinTypes.h"

// Automation strings: a wide, null-terminated text whose length is kept in
// front of it, so that it may hold null characters. A null BSTR counts as an
// empty string everywhere. Every allocation is the fault site
// "alloc.com.string", so a test can make any of them fail.

using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

// A copy of text (null for a null text), or null when no memory can be had.
BSTR SysAllocString(const OLECHAR* text);
// A string of length characters copied from text, or left as zeros when text
// is null; null when no memory can be had.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Frees text; null is allowed.
void SysFreeString(BSTR text);
// The number of characters of text; 0 for null.
UINT SysStringLen(BSTR text);
