#include "SdSysVarNode.h"

#include "SdSysVarStack.h"
#include "acedSysVar.h"
#include "acut.h"

// The name is assigned, not constructed from the text, so that an unoptimised
// build instantiates no standard-library string template in the module (such an
// instantiation would be exported along with the module's classes).
SdSysVarNode::SdSysVarNode(const wchar_t* name, const resbuf* newValue)
    : savedValue(acutNewRb(RTSHORT)) {
    this->name = name;
    // Without a node to save into, the variable counts as unreadable.
    if (savedValue == nullptr) return;
    if (acedGetVar(name, savedValue) != RTNORM) {
        acutRelRb(savedValue);
        savedValue = nullptr;
        return;
    }
    if (newValue != nullptr) SdSysVarStack::setVar(name, newValue);
}

SdSysVarNode::~SdSysVarNode() {
    if (savedValue == nullptr) return;
    SdSysVarStack::setVar(name, savedValue);
    acutRelRb(savedValue);
}
