#pragma once

#include "IDispatch.h"
#include "StandInServer.h"

// Base of the objects of a stand-in automation server: counts its references
// (and reports them to its server), frees itself with the last one, and
// answers QueryInterface for IUnknown, IDispatch, its own interface and what
// otherInterface adds, unless the server refuses or has gone away. A new
// object holds one reference, its maker's.
template <class Interface>
class StandInObject : public Interface {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        const HRESULT answer = server_.queryAnswer();
        if (answer != S_OK) return answer;
        void* found = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == iid_)
            found = static_cast<Interface*>(this);
        else
            found = otherInterface(iid);
        if (found == nullptr) return E_NOINTERFACE;
        AddRef();
        *object = found;
        return S_OK;
    }
    ULONG AddRef() override {
        server_.referenceAdded();
        return ++references_;
    }
    ULONG Release() override {
        server_.referenceReleased();
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_INVALIDARG;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

  protected:
    StandInObject(StandInServer& server, REFIID iid) : server_(server), iid_(iid) {
        server_.objectMade();
        server_.referenceAdded();
    }
    StandInObject(const StandInObject&) = delete;
    StandInObject& operator=(const StandInObject&) = delete;
    virtual ~StandInObject() { server_.objectFreed(); }

    // Further interfaces of the object (without a reference added), or null.
    virtual void* otherInterface(REFIID) { return nullptr; }
    HRESULT enter(const char* member) const { return server_.enter(member); }
    StandInServer& server() const { return server_; }

  private:
    StandInServer& server_;
    IID iid_;
    ULONG references_ = 1;
};

// Hands a new object's reference to the caller through out.
template <class Interface, class Object>
HRESULT handOut(Object* made, Interface** out) {
    if (out == nullptr) {
        made->Release();
        return E_POINTER;
    }
    *out = made;
    return S_OK;
}
