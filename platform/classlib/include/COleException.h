#pragma once

#include "CException.h"
#include "Variant.h"

// Thrown (by pointer) when an automation call fails, and filled in by
// COleDispatchDriver::CreateDispatch when an object cannot be created.
class COleException : public CException {
  public:
    explicit COleException(SCODE sc = S_OK) : m_sc(sc) {}
    // The system's text for the code.
    bool GetErrorMessage(wchar_t* message, unsigned maxLength,
                         unsigned* helpContext = nullptr) const override;

    SCODE m_sc;
};

// Throws a new COleException (by pointer).
[[noreturn]] void AfxThrowOleException(SCODE sc);
