#pragma once

#include <vector>

#include "Variant.h"

// What the automation layer saw while a test records, for tests: the type each
// VariantClear call found in the value it cleared, and the code of each
// VT_ERROR value it cleared, in call order. Nothing is logged otherwise, so a
// long run does not grow the log.
class ComTrace {
  public:
    // Forgets what was logged and logs every VariantClear from now on.
    static void startRecording();
    // Logs no more; what was logged stays readable.
    static void stopRecording();
    static const std::vector<VARTYPE>& clearedTypes();
    static const std::vector<SCODE>& clearedErrors();
};
