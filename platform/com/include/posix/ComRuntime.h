#pragma once

#include "Bstr.h"
#include "IUnknown.h"

// Starting COM on a thread, finding classes by name, creating objects and the
// table of running objects.

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr DWORD ACTIVEOBJECT_STRONG = 0x0;

// Raises the calling thread's count of COM initialisations: S_OK for the
// first, S_FALSE for every further one. reserved must be null.
HRESULT CoInitialize(void* reserved);
// Lowers the calling thread's count; at zero it does nothing.
void CoUninitialize();

// The class registered under progId (compared ignoring case);
// CO_E_CLASSSTRING when there is none, E_INVALIDARG for null arguments.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

// Creates an object of class clsid and asks it for iid. CO_E_NOTINITIALIZED
// before CoInitialize on this thread, REGDB_E_CLASSNOTREG for a class not
// installed, CLASS_E_NOAGGREGATION for an outer object, E_INVALIDARG when
// context names no server kind, else what the class's server answers.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// Puts an object into its running state. E_INVALIDARG for null; the
// stand-in servers are running once created.
HRESULT OleRun(IUnknown* object);

// The running object of class clsid, with a new reference; MK_E_UNAVAILABLE
// when none is registered, CO_E_NOTINITIALIZED before CoInitialize.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);
// Enters object as the running object of clsid (the table holds a reference)
// and returns the registration in *registration; CO_E_NOTINITIALIZED before
// CoInitialize.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* registration);
// Removes a registration and releases the table's reference; E_INVALIDARG
// for one that is not there.
HRESULT RevokeActiveObject(DWORD registration, void* reserved);
