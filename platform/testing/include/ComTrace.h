#pragma once

#include <vector>

#include "Variant.h"

// What the automation layer saw, for tests: the type each VariantClear call
// found in the value it cleared, and the code of each VT_ERROR value it
// cleared, in call order.
class ComTrace {
  public:
    static const std::vector<VARTYPE>& clearedTypes();
    static const std::vector<SCODE>& clearedErrors();
    static void reset();
};
