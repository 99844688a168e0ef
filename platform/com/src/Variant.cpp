/*
 * Clears automation values and records each clearing, so that a caller can check through ComTrace
 * what was cleared. VariantClear appends to two process-wide logs, which grow until
 * ComTrace::reset empties them.
 */
#include "Variant.h"

#include "ComTrace.h"

namespace {

std::vector<VARTYPE>& clearedLog() {
    static std::vector<VARTYPE> log;
    return log;
}

std::vector<SCODE>& clearedErrorLog() {
    static std::vector<SCODE> log;
    return log;
}

bool isKnownType(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_DATE:
        case VT_ERROR:
        case VT_BOOL:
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
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (v == nullptr) return E_INVALIDARG;
    // Logged before the type check, so a refused type appears as well, and clearing an empty value
    // adds a VT_EMPTY.
    clearedLog().push_back(v->vt);
    if (v->vt == VT_ERROR) clearedErrorLog().push_back(v->scode);
    if (!isKnownType(v->vt)) return DISP_E_BADVARTYPE;
    v->vt = VT_EMPTY;
    return S_OK;
}

// The reference is to the live log: later clearings show up in it and reset empties it.
const std::vector<VARTYPE>& ComTrace::clearedTypes() {
    return clearedLog();
}

const std::vector<SCODE>& ComTrace::clearedErrors() {
    return clearedErrorLog();
}

void ComTrace::reset() {
    clearedLog().clear();
    clearedErrorLog().clear();
}
