#pragma once

#include "Variant.h"

// The automation value passed for an omitted argument: VT_ERROR holding
// DISP_E_PARAMNOTFOUND from the moment the module is mapped (it is initialised
// data, no code runs to set it) until the module's clean-up clears it.
// Internal to the module.
extern VARIANT optionalArgument;
