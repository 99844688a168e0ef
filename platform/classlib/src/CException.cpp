/*
 * Supplies the message texts and throw helpers of the exception classes, which are thrown as
 * pointers.
 */
#include "CException.h"

#include <cwchar>

#include "CInvalidArgException.h"
#include "CMemoryException.h"

bool CException::copyMessage(const wchar_t* text, wchar_t* message, unsigned maxLength) {
    if (message == nullptr || maxLength == 0) return false;
    // wcsncpy adds no terminator when it cuts the text, so the last place is kept for one:
    // maxLength 4 turns "Out of memory." into "Out".
    std::wcsncpy(message, text, maxLength - 1);
    message[maxLength - 1] = L'\0';
    return true;
}

bool CException::GetErrorMessage(wchar_t* message, unsigned maxLength, unsigned*) const {
    if (message != nullptr && maxLength > 0) message[0] = L'\0';
    return false;
}

bool CInvalidArgException::GetErrorMessage(wchar_t* message, unsigned maxLength, unsigned*) const {
    return copyMessage(L"Invalid argument.", message, maxLength);
}

void AfxThrowInvalidArgException() {
    throw new CInvalidArgException();
}

bool CMemoryException::GetErrorMessage(wchar_t* message, unsigned maxLength, unsigned*) const {
    return copyMessage(L"Out of memory.", message, maxLength);
}

// Created ahead of time, so that reporting exhausted memory needs no allocation; every throw
// shares this object.
CMemoryException* const CMemoryException::theOne = new CMemoryException();

void AfxThrowMemoryException() {
    throw CMemoryException::theOne;
}
