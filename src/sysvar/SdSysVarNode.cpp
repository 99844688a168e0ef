#include "SdSysVarNode.h"

#include "SdSysVarStack.h"
#include "acedSysVar.h"
#include "acut.h"

SdSysVarNode::SdSysVarNode(const wchar_t* name, const resbuf* newValue)
    : name(name), savedValue(acutNewRb(RTSHORT)) {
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
