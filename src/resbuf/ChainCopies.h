#pragma once

#include "ChainBuilder.h"
#include "resbuf.h"

// Adds to copy a copy of each node from first up to stop (not included; null
// runs to the end of the chain). Nodes that cannot be copied are left out,
// as ArxRbOper's chain copies leave them out.
void addChainCopies(ChainBuilder& copy, resbuf* first, const resbuf* stop);
