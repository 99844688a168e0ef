#pragma once

#include "CException.h"
#include "CMemoryException.h"
#include "CString.h"
#include "ErrorInfoApi.h"
#include "IDispatch.h"
#include "MessageBoxApi.h"
#include "_com_error.h"
#include "com_ptr.h"
#include "unique_bstr.h"

// How the word-processor export calls its server and reports what fails:
// every result but S_OK raises an automation error, a call through a null
// reference raises E_POINTER, and each operation's guarded region turns what
// leaves it into a report box and the operation's failure value.
namespace automation {

// Raises an automation error with hr unless it is S_OK (positive results
// fail too), carrying the error information the failed call left on the
// thread, if any.
inline void check(HRESULT hr) {
    if (hr == S_OK) return;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK) info = nullptr;
    throw _com_error(hr, info);
}

// The interface behind reference; an automation error E_POINTER when it is
// null, so that no member is called through it.
template <class T>
T* callee(const com_ptr<T>& reference) {
    if (!reference) throw _com_error(E_POINTER);
    return reference.get();
}

// The interface iid of argument, with a reference of its own. A null
// argument or E_NOINTERFACE give null; any other failing answer raises an
// automation error. The caller's reference is left alone.
template <class T>
com_ptr<T> typedReference(IDispatch* argument, REFIID iid) {
    com_ptr<T> typed;
    if (argument == nullptr) return typed;
    const HRESULT hr = argument->QueryInterface(iid, typed.put_void());
    if (FAILED(hr) && hr != E_NOINTERFACE) throw _com_error(hr);
    if (FAILED(hr)) typed.reset();
    return typed;
}

// An automation string of text (null for null); E_OUTOFMEMORY when it cannot
// be made.
inline unique_bstr automationString(const wchar_t* text) {
    unique_bstr made(SysAllocString(text));
    if (text != nullptr && !made) throw _com_error(E_OUTOFMEMORY);
    return made;
}

// An automation string made as the class library makes one: its
// out-of-memory exception when it cannot be.
inline unique_bstr libraryString(const CString& text) {
    unique_bstr made(SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength())));
    if (!made) AfxThrowMemoryException();
    return made;
}

// The one report box: no owner, caption "错误", a single OK button.
inline void report(const wchar_t* text) {
    MessageBoxW(nullptr, text != nullptr ? text : L"", L"错误", MB_OK);
}

constexpr const wchar_t* unexpectedFailure = L"不能处理的异常!";

// The text that tells the user why an automation error happened: the
// description its error information gives, else its message text.
inline const wchar_t* reason(const _com_error& error) {
    const wchar_t* description = error.Description();
    return description != nullptr ? description : error.ErrorMessage();
}

// Runs body; an automation error leaving it is reported with describe(error),
// any other exception with otherText, and failure is returned after the box.
template <class Result, class Body, class Describe>
Result guardedWith(Body&& body, Result failure, Describe&& describe, const wchar_t* otherText) {
    // Information left on the thread by an earlier call is not this body's.
    SetErrorInfo(0, nullptr);
    try {
        return body();
    } catch (const _com_error& error) {
        report(describe(error));
    } catch (CException* error) {
        error->Delete();
        report(otherText);
    } catch (...) {
        report(otherText);
    }
    return failure;
}

// The guarded region of every operation but Init: an automation error shows
// its reason.
template <class Result, class Body>
Result guarded(Body&& body, Result failure) {
    return guardedWith(
        std::forward<Body>(body), failure, [](const _com_error& error) { return reason(error); },
        unexpectedFailure);
}

}  // namespace automation
