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
// Sets *text to a string of length characters copied from from (kept from
// the old string, zeros past its end, when from is null), in the memory of
// the old string where it has room, else in a new one, the old one freed; a
// null *text counts as empty. FALSE, with *text as it was, when no memory
// can be had.
INT SysReAllocStringLen(BSTR* text, const OLECHAR* from, UINT length);
// Frees text; null is allowed.
void SysFreeString(BSTR text);
// The number of characters of text; 0 for null.
UINT SysStringLen(BSTR text);
