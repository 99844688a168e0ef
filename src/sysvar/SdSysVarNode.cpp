/*
 * Saves a system variable when constructed and writes it back when destroyed; savedValue decides
 * whether there is anything to restore.
 */
#include "SdSysVarNode.h"

#include "SdSysVarStack.h"
#include "UniqueResbuf.h"
#include "acedSysVar.h"
#include "acut.h"

SdSysVarNode::SdSysVarNode(const wchar_t* name, const resbuf* newValue)
    : name(name), savedValue(nullptr) {
    // Without a node to save into, the variable counts as unreadable.
    unique_resbuf saved(acutNewRb(RTSHORT));
    if (!saved || acedGetVar(name, saved.get()) != RTNORM) return;
    savedValue = saved.release();
    if (newValue != nullptr) SdSysVarStack::setVar(name, newValue);
}

SdSysVarNode::~SdSysVarNode() {
    if (savedValue == nullptr) return;
    // The status is dropped: a destructor has no result to return it in.
    SdSysVarStack::setVar(name, savedValue);
    acutRelRb(savedValue);
}
