#pragma once

// The automation functions the COM contract cases run against: the system's
// on Windows (ole32 and oleaut32), the stand-in elsewhere. The cases use only
// the names both declare.
#if defined(_WIN32)
#include <windows.h>
// windows.h first: the automation headers build on its types.
#include <oleauto.h>
#else
#include "Bstr.h"
#include "ComRuntime.h"
#include "IUnknown.h"
#include "Variant.h"
#endif

namespace contract {

// A class that no system has installed.
constexpr CLSID kUnknownClass = {
    0x5d0c2c71, 0x3f5e, 0x4b9a, {0x9e, 0x21, 0x6c, 0x0f, 0x4a, 0x83, 0x17, 0xb2}};

// An object that counts the references held on it and never frees itself,
// so that a case can see what the system keeps.
class CountedObject : public IUnknown {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG Release() override { return static_cast<ULONG>(--references_); }

    long references() const { return references_; }

  private:
    long references_ = 1;
};

}  // namespace contract
