/*
 * Passes the block size to LinkedList; destruction is the default.
 */
#include "CStringList.h"

CStringList::CStringList(int blockSize) : LinkedList(blockSize) {}

CStringList::~CStringList() = default;
