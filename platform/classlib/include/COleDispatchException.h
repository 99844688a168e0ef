#pragma once

#include "CException.h"
#include "CString.h"
#include "Variant.h"

// Thrown (by pointer) when an automation server reports an exception of its
// own (DISP_E_EXCEPTION): what the server said about it.
class COleDispatchException : public CException {
  public:
    COleDispatchException(const wchar_t* description, unsigned helpContext, WORD code);
    // The server's description.
    bool GetErrorMessage(wchar_t* message, unsigned maxLength,
                         unsigned* helpContext = nullptr) const override;

    WORD m_wCode;
    SCODE m_scError = S_OK;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    DWORD m_dwHelpContext;
};

// Throws a new COleDispatchException (by pointer).
[[noreturn]] void AfxThrowOleDispatchException(WORD code, const wchar_t* description,
                                               unsigned helpContext = 0);
