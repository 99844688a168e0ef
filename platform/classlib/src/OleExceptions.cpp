/*
 * Raises OLE failures as heap-allocated exceptions thrown by pointer, carrying either a status
 * code or a description with its own code and help context.
 */
#include <cwchar>

#include "COleDispatchException.h"
#include "COleException.h"
#include "_com_error.h"

bool COleException::GetErrorMessage(wchar_t* message, unsigned maxLength, unsigned*) const {
    const wchar_t* text = _com_error(m_sc).ErrorMessage();
    return copyMessage(text != nullptr ? text : L"", message, maxLength);
}

void AfxThrowOleException(SCODE sc) {
    throw new COleException(sc);
}

// A null description is stored as an empty text, so GetErrorMessage has a string to copy.
COleDispatchException::COleDispatchException(const wchar_t* description, unsigned helpContext,
                                             WORD code)
    : m_wCode(code),
      m_strDescription(description != nullptr ? description : L""),
      m_dwHelpContext(helpContext) {}

bool COleDispatchException::GetErrorMessage(wchar_t* message, unsigned maxLength, unsigned*) const {
    return copyMessage(m_strDescription, message, maxLength);
}

void AfxThrowOleDispatchException(WORD code, const wchar_t* description, unsigned helpContext) {
    // The constructor takes the description first and the code last, unlike this function.
    throw new COleDispatchException(description, helpContext, code);
}
