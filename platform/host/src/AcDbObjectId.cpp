/*
 * Defines the null object id and a free-function test of equality.
 */
#include "AcDbObjectId.h"

const AcDbObjectId AcDbObjectId::kNull;

bool c5ObjIdIsEqualTo(const AcDbObjectId& a, const AcDbObjectId& b) {
    return a == b;
}
