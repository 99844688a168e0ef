/*
 * Appends copies of a run of nodes to the chain being built.
 */
#include "ChainBuilder.h"

#include "ArxRbOper.h"

void ChainBuilder::addCopies(resbuf* first, const resbuf* stop) {
    for (resbuf* node = first; node != nullptr && node != stop; node = node->rbnext) {
        add(ArxRbOper::duplicateResbufNode(node));
    }
}
