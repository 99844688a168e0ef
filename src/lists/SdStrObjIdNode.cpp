/*
 * Stores the name and id as members of each pair.
 */
#include "SdStrObjIdNode.h"

SdStrObjIdNode::SdStrObjIdNode(const wchar_t* name, const AcDbObjectId& id) : name(name), id(id) {}

SdStrObjIdNode::~SdStrObjIdNode() = default;
