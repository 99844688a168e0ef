#pragma once

#include "CException.h"

// Thrown when an operation is given an argument it cannot work with.
class CInvalidArgException : public CException {
  public:
    CInvalidArgException() = default;
    bool GetErrorMessage(wchar_t* message, unsigned maxLength,
                         unsigned* helpContext = nullptr) const override;
};

// Throws a new CInvalidArgException (by pointer).
[[noreturn]] void AfxThrowInvalidArgException();
