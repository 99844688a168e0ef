#pragma once

#include "ClassRegistry.h"
#include "ComRuntime.h"

// A class object that makes objects through one installed factory; frees
// itself with its last reference. lock, where given, is called with true and
// false as a client locks and unlocks the server.
class ClassFactory final : public IClassFactory {
  public:
    explicit ClassFactory(ClassRegistry::Factory factory, void (*lock)(bool) = nullptr)
        : factory_(factory), lock_(lock) {}
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;
    virtual ~ClassFactory() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return factory_(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock_ != nullptr) lock_(lock != FALSE);
        return S_OK;
    }

  private:
    ClassRegistry::Factory factory_;
    void (*lock_)(bool);
    ULONG references_ = 1;
};
