#pragma once

#include "ICreateErrorInfo.h"
#include "IErrorInfo.h"

// The error information of the calling thread: a server sets it when a call
// fails, and the caller takes it.

// A new, empty error-information object, asked for ICreateErrorInfo;
// E_OUTOFMEMORY when it cannot be made, E_INVALIDARG for null.
HRESULT CreateErrorInfo(ICreateErrorInfo** created);
// Makes info (null for none) the thread's error information, in place of
// what it had; the thread keeps a reference of its own. reserved must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the thread's error information to the caller, with its reference,
// and leaves the thread without: S_OK, or S_FALSE (and null) when it has
// none. reserved must be 0.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
