#include "StandInControl.h"

#include "ControlMembers.h"
#include "LocalServer.h"

StandInControl::StandInControl(StandInServer& server) : server_(server) {
    LocalServer::hold();
}

StandInControl::~StandInControl() {
    LocalServer::release();
}

HRESULT StandInControl::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG StandInControl::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT StandInControl::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_INVALIDARG;
    *count = 0;
    return S_OK;
}

HRESULT StandInControl::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters,
                               VARIANT* result, EXCEPINFO*, UINT*) {
    if (parameters == nullptr) return E_INVALIDARG;
    if (result != nullptr) VariantInit(result);
    if (id >= control_member::firstOfServer) return serverMember(id, *parameters, result);
    return controlMember(id, *parameters, result);
}

const VARIANT* StandInControl::argument(const DISPPARAMS& parameters, UINT index, VARTYPE type) {
    if (index >= parameters.cArgs) return nullptr;
    // The arguments are passed last first.
    const VARIANT& found = parameters.rgvarg[parameters.cArgs - 1 - index];
    return found.vt == type ? &found : nullptr;
}

HRESULT StandInControl::answer(VARIANT* result, long number) {
    if (result != nullptr) {
        result->vt = VT_I4;
        result->lVal = number;
    }
    return S_OK;
}

HRESULT StandInControl::answerTruth(VARIANT* result, bool truth) {
    if (result != nullptr) {
        result->vt = VT_BOOL;
        result->boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}

HRESULT StandInControl::answerText(VARIANT* result, const std::wstring& text) {
    if (result == nullptr) return S_OK;
    BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (made == nullptr) return E_OUTOFMEMORY;
    result->vt = VT_BSTR;
    result->bstrVal = made;
    return S_OK;
}

HRESULT StandInControl::controlMember(DISPID id, const DISPPARAMS& parameters, VARIANT* result) {
    namespace member = control_member;
    switch (id) {
        case member::calls: {
            const VARIANT* name = argument(parameters, 0, VT_BSTR);
            if (name == nullptr) return DISP_E_TYPEMISMATCH;
            const std::wstring wide(name->bstrVal, SysStringLen(name->bstrVal));
            // Member names are ASCII.
            return answer(result, server_.calls(std::string(wide.begin(), wide.end())));
        }
        case member::failAt:
            return arm(parameters);
        case member::anyFired:
            return answerTruth(result, server_.anyFired());
        case member::firstFired: {
            const std::string site = server_.firstFired();
            return answerText(result, std::wstring(site.begin(), site.end()));
        }
        case member::resetFaults:
            server_.resetFaults();
            return S_OK;
        case member::goAway: {
            const VARIANT* gone = argument(parameters, 0, VT_BOOL);
            if (gone == nullptr) return DISP_E_TYPEMISMATCH;
            server_.goAway(gone->boolVal != VARIANT_FALSE);
            return S_OK;
        }
        case member::refuseQueryInterface: {
            const VARIANT* refusal = argument(parameters, 0, VT_I4);
            if (refusal == nullptr) return DISP_E_TYPEMISMATCH;
            server_.refuseQueryInterface(refusal->lVal);
            return S_OK;
        }
        case member::resetControls:
            server_.resetControls();
            return S_OK;
        case member::references:
            return answer(result, server_.references());
        case member::objects:
            return answer(result, server_.objects());
        case member::tableReferences:
            return answer(result, server_.tableReferences());
        case member::processId:
            return answer(result, static_cast<long>(GetCurrentProcessId()));
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT StandInControl::arm(const DISPPARAMS& parameters) {
    const VARIANT* sites = argument(parameters, 0, VT_BSTR);
    const VARIANT* nth = argument(parameters, 1, VT_I4);
    const VARIANT* fromThenOn = argument(parameters, 2, VT_BOOL);
    const VARIANT* error = argument(parameters, 3, VT_I4);
    if (sites == nullptr || nth == nullptr || fromThenOn == nullptr || error == nullptr)
        return DISP_E_TYPEMISMATCH;
    const std::wstring wide(sites->bstrVal, SysStringLen(sites->bstrVal));
    server_.failAt(std::string(wide.begin(), wide.end()), nth->lVal,
                   fromThenOn->boolVal != VARIANT_FALSE ? FaultSites::Mode::fromThenOn
                                                        : FaultSites::Mode::once,
                   error->lVal);
    return S_OK;
}
