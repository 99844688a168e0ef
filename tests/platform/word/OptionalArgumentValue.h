#pragma once

#include "Variant.h"

// The value automation passes for an omitted argument.
inline VARIANT omittedArgument() {
    VARIANT value;
    value.vt = VT_ERROR;
    value.scode = DISP_E_PARAMNOTFOUND;
    return value;
}
