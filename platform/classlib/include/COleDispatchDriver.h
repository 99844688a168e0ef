#pragma once

#include "CString.h"
#include "IDispatch.h"

class COleException;

// Argument kinds of InvokeHelper, joined into one string: each names the type
// of one variadic argument, in order.
#define VTS_NONE nullptr
#define VTS_I4 "\x03"       // long
#define VTS_BSTR "\x08"     // const wchar_t*, passed as an automation string
#define VTS_BOOL "\x0B"     // BOOL
#define VTS_VARIANT "\x0C"  // const VARIANT*, passed as it is (no copy is made)

// Drives one automation object through IDispatch::Invoke by DISPID. The
// driver holds one reference to the object; with automatic release (the
// default) it releases it when given another object, on ReleaseDispatch and
// when destroyed. A failed call is thrown as COleException*, an exception the
// object reports as COleDispatchException*, a string that cannot be allocated
// as CMemoryException*; temporary values are released on every path.
class COleDispatchDriver {
  public:
    COleDispatchDriver() = default;
    // Takes over the reference of dispatch.
    explicit COleDispatchDriver(IDispatch* dispatch, bool autoRelease = true);
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
    ~COleDispatchDriver();

    // Releases what the driver holds, then creates an object of the class
    // registered under progId, runs it and keeps its IDispatch. False on
    // failure, with the result code in *error when one is given.
    bool CreateDispatch(const wchar_t* progId, COleException* error = nullptr);
    // Releases what the driver holds and takes over the reference of dispatch.
    void AttachDispatch(IDispatch* dispatch, bool autoRelease = true);
    // Hands the reference to the caller; the driver holds nothing afterwards.
    [[nodiscard]] IDispatch* DetachDispatch();
    // Releases the reference (with automatic release) and holds nothing.
    void ReleaseDispatch();

    // Calls member id with the kinds of flags and the arguments that
    // parameters names (VTS_ strings); the result, of type resultType, goes
    // to *result: VT_EMPTY none, VT_I4 long, VT_BOOL BOOL, VT_BSTR CString,
    // VT_DISPATCH IDispatch* (a reference for the caller, null allowed),
    // VT_VARIANT VARIANT (the caller clears it). A driver that holds nothing
    // throws COleException with E_POINTER.
    void InvokeHelper(DISPID id, WORD flags, VARTYPE resultType, void* result,
                      const BYTE* parameters, ...);
    void GetProperty(DISPID id, VARTYPE type, void* value);
    // Puts one value of type (a VT_ code that VTS_ names) as the property.
    // type is a full-width integer: the last named argument before the
    // variadic ones must not be one that promotion widens.
    void SetProperty(DISPID id, UINT type, ...);

    IDispatch* m_lpDispatch = nullptr;
    bool m_bAutoRelease = true;
};
