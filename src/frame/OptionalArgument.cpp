/*
 * Defines the one VARIANT that users of the header share.
 */
#include "OptionalArgument.h"

VARIANT optionalArgument = {VT_ERROR, 0, 0, 0, {DISP_E_PARAMNOTFOUND}};
