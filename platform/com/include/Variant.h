#pragma once

#include <cstdint>

// Automation values. Types have the widths they have where automation runs.

using WORD = uint16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using HRESULT = int32_t;
using SCODE = int32_t;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using DATE = double;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);

constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
};

// A tagged automation value. The value union comes after the type and three
// reserved words, as automation lays it out.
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
    };
};

// Sets v to VT_EMPTY.
void VariantInit(VARIANT* v);
// Frees what v owns and sets it to VT_EMPTY. DISP_E_BADVARTYPE (v unchanged)
// for a type this automation layer does not know; E_INVALIDARG for null.
HRESULT VariantClear(VARIANT* v);
