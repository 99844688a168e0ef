#pragma once

#include "Bstr.h"
#include "IUnknown.h"

inline constexpr IID IID_IErrorInfo = {
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// Rich error information an automation server attaches to a failure, for the
// thread that called it (SetErrorInfo, GetErrorInfo). The strings handed out
// belong to the caller, who frees them.
struct IErrorInfo : public IUnknown {
    // The interface that defined the error.
    virtual HRESULT GetGUID(GUID* guid) = 0;
    // The program that raised it, by its programmatic identifier.
    virtual HRESULT GetSource(BSTR* source) = 0;
    // What went wrong, for the user.
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

  protected:
    ~IErrorInfo() = default;
};
