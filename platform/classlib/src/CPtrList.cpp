/*
 * Passes the block size to LinkedList; destruction is the default.
 */
#include "CPtrList.h"

CPtrList::CPtrList(int blockSize) : LinkedList(blockSize) {}

CPtrList::~CPtrList() = default;
