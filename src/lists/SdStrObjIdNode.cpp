#include "SdStrObjIdNode.h"

// The name is assigned, not constructed from the text, so that an unoptimised
// build instantiates no standard-library string template in the module (such an
// instantiation would be exported along with the module's classes).
SdStrObjIdNode::SdStrObjIdNode(const wchar_t* name, const AcDbObjectId& id) : id(id) {
    this->name = name;
}

SdStrObjIdNode::~SdStrObjIdNode() = default;
