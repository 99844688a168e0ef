#pragma once

#include "IDispatch.h"

// One call of member id of object with at most one argument, made as the
// dispatch driver makes it: a put passes its value named DISPID_PROPERTYPUT.
inline HRESULT invokeMember(IDispatch* object, DISPID id, WORD kind, const VARIANT* argument,
                            VARIANT* result, EXCEPINFO* report = nullptr) {
    VARIANT value;
    if (argument != nullptr) value = *argument;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters = {argument != nullptr ? &value : nullptr, nullptr,
                             argument != nullptr ? 1u : 0u, 0};
    if (kind == DISPATCH_PROPERTYPUT) {
        parameters.rgdispidNamedArgs = &named;
        parameters.cNamedArgs = 1;
    }
    return object->Invoke(id, IID{}, 0x0400, kind, &parameters, result, report, nullptr);
}
