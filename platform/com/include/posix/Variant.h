#pragma once

#include <cstdint>

#include "Bstr.h"
#include "IUnknown.h"
#include "WinError.h"

// Automation values. Types have the widths they have where automation runs.

struct IDispatch;

using SCODE = HRESULT;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using DATE = double;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
};

// A tagged automation value. The value union comes after the type and three
// reserved words, as automation lays it out. A VT_BSTR value owns its string
// and a VT_DISPATCH or VT_UNKNOWN value holds a reference (either may be null).
struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        SCODE scode;
        LONG lVal;
        int16_t iVal;
        int8_t cVal;
        uint8_t bVal;
        uint16_t uiVal;
        ULONG ulVal;
        int intVal;
        unsigned uintVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        DATE date;
        int64_t llVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
    };
};

using VARIANTARG = VARIANT;

// Sets v to VT_EMPTY, its value zeroed.
void VariantInit(VARIANT* v);
// Frees the string or releases the reference v holds and sets it to
// VT_EMPTY. DISP_E_BADVARTYPE (v unchanged) for a type this automation layer
// does not know; E_INVALIDARG for null.
HRESULT VariantClear(VARIANT* v);
// Clears destination, then makes it a copy of source: a string is copied, a
// reference added. E_OUTOFMEMORY (destination left empty) when the string
// cannot be copied; DISP_E_BADVARTYPE for an unknown type; E_INVALIDARG for
// null.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
