#include <new>

#include "ErrorInfoApi.h"
#include "unique_bstr.h"

namespace {

// One error-information object: filled through ICreateErrorInfo, read
// through IErrorInfo. Its texts are automation strings, so that a test that
// fails string allocations fails them too.
class ErrorInfoObject final : public IErrorInfo, public ICreateErrorInfo {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IErrorInfo)
            *object = static_cast<IErrorInfo*>(this);
        else if (iid == IID_ICreateErrorInfo)
            *object = static_cast<ICreateErrorInfo*>(this);
        else
            *object = nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetGUID(GUID* guid) override {
        if (guid == nullptr) return E_INVALIDARG;
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return copyOut(source_, source); }
    HRESULT GetDescription(BSTR* description) override {
        return copyOut(description_, description);
    }
    HRESULT GetHelpFile(BSTR* helpFile) override { return copyOut(helpFile_, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override {
        if (helpContext == nullptr) return E_INVALIDARG;
        *helpContext = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override {
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR source) override { return copyIn(source, source_); }
    HRESULT SetDescription(LPOLESTR description) override {
        return copyIn(description, description_);
    }
    HRESULT SetHelpFile(LPOLESTR helpFile) override { return copyIn(helpFile, helpFile_); }
    HRESULT SetHelpContext(DWORD helpContext) override {
        helpContext_ = helpContext;
        return S_OK;
    }

  private:
    static HRESULT copyIn(LPOLESTR text, unique_bstr& kept) {
        unique_bstr copy(SysAllocString(text));
        if (text != nullptr && !copy) return E_OUTOFMEMORY;
        kept = std::move(copy);
        return S_OK;
    }
    // A copy of kept for the caller (null for none).
    static HRESULT copyOut(const unique_bstr& kept, BSTR* out) {
        if (out == nullptr) return E_INVALIDARG;
        *out = kept ? SysAllocStringLen(kept.get(), SysStringLen(kept.get())) : nullptr;
        return kept && *out == nullptr ? E_OUTOFMEMORY : S_OK;
    }

    ULONG references_ = 1;
    GUID guid_{};
    unique_bstr source_;
    unique_bstr description_;
    unique_bstr helpFile_;
    DWORD helpContext_ = 0;
};

// The calling thread's error information, with the reference it holds. A
// plain pointer: nothing is destroyed at the thread's end, so a client may
// set it during static clean-up.
thread_local IErrorInfo* threadErrorInfo = nullptr;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** created) {
    if (created == nullptr) return E_INVALIDARG;
    *created = new (std::nothrow) ErrorInfoObject;
    return *created != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
    if (reserved != 0) return E_INVALIDARG;
    if (info != nullptr) info->AddRef();
    IErrorInfo* old = threadErrorInfo;
    threadErrorInfo = info;
    // Last: releasing the old object may call out, and set the thread's
    // information again.
    if (old != nullptr) old->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) {
    if (info == nullptr || reserved != 0) return E_INVALIDARG;
    *info = threadErrorInfo;
    threadErrorInfo = nullptr;
    return *info != nullptr ? S_OK : S_FALSE;
}
