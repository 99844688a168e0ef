#include "Variant.h"

#include "ComTrace.h"
#include "IDispatch.h"

namespace {

// Never destroyed: the module clears its optional argument during static
// clean-up, after this file's statics would have gone.
std::vector<VARTYPE>& clearedLog() {
    static auto* log = new std::vector<VARTYPE>;
    return *log;
}

std::vector<SCODE>& clearedErrorLog() {
    static auto* log = new std::vector<SCODE>;
    return *log;
}

bool recording = false;

bool isKnownType(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_DATE:
        case VT_BSTR:
        case VT_DISPATCH:
        case VT_ERROR:
        case VT_BOOL:
        case VT_UNKNOWN:
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
            return true;
        default:
            return false;
    }
}

}  // namespace

void VariantInit(VARIANT* v) {
    if (v == nullptr) return;
    // The value is zeroed too: one store of the whole, which a copy of the
    // whole then reads back at once, where four small ones would stall it.
    *v = VARIANT();
}

HRESULT VariantClear(VARIANT* v) {
    if (v == nullptr) return E_INVALIDARG;
    if (recording) {
        clearedLog().push_back(v->vt);
        if (v->vt == VT_ERROR) clearedErrorLog().push_back(v->scode);
    }
    if (!isKnownType(v->vt)) return DISP_E_BADVARTYPE;
    if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
    if (v->vt == VT_UNKNOWN && v->punkVal != nullptr) v->punkVal->Release();
    if (v->vt == VT_DISPATCH && v->pdispVal != nullptr) v->pdispVal->Release();
    v->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    if (!isKnownType(source->vt)) return DISP_E_BADVARTYPE;
    if (destination == source) return S_OK;
    const HRESULT cleared = VariantClear(destination);
    if (FAILED(cleared)) return cleared;
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    }
    if (source->vt == VT_UNKNOWN && source->punkVal != nullptr) source->punkVal->AddRef();
    if (source->vt == VT_DISPATCH && source->pdispVal != nullptr) source->pdispVal->AddRef();
    *destination = copy;
    return S_OK;
}

const std::vector<VARTYPE>& ComTrace::clearedTypes() {
    return clearedLog();
}

const std::vector<SCODE>& ComTrace::clearedErrors() {
    return clearedErrorLog();
}

void ComTrace::startRecording() {
    clearedLog().clear();
    clearedErrorLog().clear();
    recording = true;
}

void ComTrace::stopRecording() {
    recording = false;
}
