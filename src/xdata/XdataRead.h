#pragma once

#include "resbuf.h"

class AcDbObject;

// Reading and copying xdata where a chain with nodes missing would be wrong.
namespace xdata_detail {

// Asks obj for its xdata of appName (all of it for a null appName). True, with
// chain the host's copy or null when there is none; false, with chain null,
// when the host reports through errno that it could not make the copy, or
// when errno cannot be cleared first to tell the two apart.
bool readXdata(const AcDbObject& obj, const wchar_t* appName, resbuf*& chain);

// A copy of every node of chain; null when any node cannot be copied.
resbuf* copyWholeChain(resbuf* chain);

}  // namespace xdata_detail
