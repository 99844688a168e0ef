#pragma once

#include "CException.h"

// Throws the one CMemoryException (by pointer).
[[noreturn]] void AfxThrowMemoryException();

// Thrown when memory runs out. There is one such exception, made before it is
// needed, since none can be made once memory has run out; its Delete() does
// not free it.
class CMemoryException : public CException {
  public:
    bool GetErrorMessage(wchar_t* message, unsigned maxLength,
                         unsigned* helpContext = nullptr) const override;

  private:
    friend void AfxThrowMemoryException();
    CMemoryException() : CException(false) {}

    // Made when the library loads, so that throwing it allocates nothing;
    // never destroyed, so that it may be thrown during static clean-up.
    static CMemoryException* const theOne;
};
