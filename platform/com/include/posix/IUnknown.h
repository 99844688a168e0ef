#pragma once

#include "Guid.h"
#include "WinError.h"

inline constexpr IID IID_IUnknown = systemGuid(0x00000000);

// The root of every COM interface: reference counting and the question for
// another interface of the same object.
struct IUnknown {
    // On success *object holds a new reference to the interface iid asks for;
    // E_NOINTERFACE (and null) when the object has none.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    // Frees the object when the last reference goes.
    virtual ULONG Release() = 0;

  protected:
    ~IUnknown() = default;
};
