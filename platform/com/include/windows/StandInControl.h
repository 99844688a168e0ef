#pragma once

#include <string>

#include "IDispatch.h"
#include "StandInServer.h"

// The test-only automation object of a stand-in server's program: what a
// test in another process looks into and sets in the server (the members of
// ControlMembers.h on the server's controls; a derived class answers the
// server's own). Not one of the server's objects, so that the server's counts
// leave it out; it holds the program while it lives.
class StandInControl : public IDispatch {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO*, UINT*) override;

    // The factory a server's program registers for its control class:
    // makes a Control (derived from this class) and asks it for iid.
    template <class Control>
    static HRESULT make(REFIID iid, void** object) {
        auto* made = new Control;
        const HRESULT asked = made->QueryInterface(iid, object);
        made->Release();
        return asked;
    }

  protected:
    explicit StandInControl(StandInServer& server);
    StandInControl(const StandInControl&) = delete;
    StandInControl& operator=(const StandInControl&) = delete;
    virtual ~StandInControl();

    // A member of the server's own (from control_member::firstOfServer).
    virtual HRESULT serverMember(DISPID id, const DISPPARAMS& parameters, VARIANT* result) = 0;

    // The index-th argument (counted from 0 in the caller's order) when it is
    // of type, else null.
    static const VARIANT* argument(const DISPPARAMS& parameters, UINT index, VARTYPE type);
    // Puts a number, a truth or a text into result (which may be null).
    static HRESULT answer(VARIANT* result, long number);
    static HRESULT answerTruth(VARIANT* result, bool truth);
    static HRESULT answerText(VARIANT* result, const std::wstring& text);

  private:
    HRESULT controlMember(DISPID id, const DISPPARAMS& parameters, VARIANT* result);
    HRESULT arm(const DISPPARAMS& parameters);

    StandInServer& server_;
    ULONG references_ = 1;
};
