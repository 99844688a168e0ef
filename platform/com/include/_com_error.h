#pragma once

#include "IErrorInfo.h"
#include "WinError.h"

// The automation error of the compiler's COM support, thrown by value: a
// result code, optional error information, and a message text made from the
// code (and a description taken from the information) on first request and
// kept until the error is destroyed.
class _com_error {
  public:
    // Takes over the reference of info, which may be null.
    explicit _com_error(HRESULT hr, IErrorInfo* info = nullptr) noexcept;
    // A copy shares the information and makes its own text when asked.
    _com_error(const _com_error& other) noexcept;
    _com_error& operator=(const _com_error& other) noexcept;
    virtual ~_com_error();

    HRESULT Error() const noexcept { return hr_; }
    // A new reference to the error information, or null.
    IErrorInfo* ErrorInfo() const noexcept;
    // The system's text for the code without its line end, or "IDispatch
    // error #n" for a code from 0x80040201 through 0x8004FFFF, or "Unknown
    // error 0x<code>"; null when no memory can be had for it.
    const wchar_t* ErrorMessage() const noexcept;
    // The description the error information gives, asked for on first
    // request and kept; null without information, or when it has none or it
    // cannot be had.
    const wchar_t* Description() const noexcept;

  private:
    HRESULT hr_;
    IErrorInfo* info_;
    mutable wchar_t* message_ = nullptr;
    mutable BSTR description_ = nullptr;
    mutable bool described_ = false;
};
