#include "SdSysVarStack.h"

#include <cstdint>

#include "SdSysVarNode.h"
#include "acedSysVar.h"

namespace {

constexpr int kBlockSize = 10;

// A value node that lives for one call; nothing in it is owned.
resbuf valueNode(int16_t type) {
    resbuf node{};
    node.restype = type;
    return node;
}

resbuf pointNode(int16_t type, double x, double y, double z) {
    resbuf node = valueNode(type);
    node.resval.rpoint[0] = x;
    node.resval.rpoint[1] = y;
    node.resval.rpoint[2] = z;
    return node;
}

}  // namespace

SdSysVarStack::SdSysVarStack() : nodes(kBlockSize) {}

SdSysVarStack::~SdSysVarStack() {
    for (POSITION pos = nodes.GetHeadPosition(); pos != nullptr;) {
        delete static_cast<SdSysVarNode*>(nodes.GetNext(pos));
    }
    nodes.RemoveAll();
}

void SdSysVarStack::push(const wchar_t* name) {
    addNewNode(name, nullptr);
}

void SdSysVarStack::push(const wchar_t* name, int value) {
    resbuf node = valueNode(RTSHORT);
    node.resval.rint = static_cast<int16_t>(value);  // keeps the low 16 bits
    addNewNode(name, &node);
}

void SdSysVarStack::push(const wchar_t* name, double value) {
    resbuf node = valueNode(RTREAL);
    node.resval.rreal = value;
    addNewNode(name, &node);
}

void SdSysVarStack::push(const wchar_t* name, const wchar_t* value) {
    resbuf node = valueNode(RTSTR);
    // The host only reads the node and keeps no reference to it.
    node.resval.rstring = const_cast<wchar_t*>(value);
    addNewNode(name, &node);
}

void SdSysVarStack::push(const wchar_t* name, const AcGePoint3d& value) {
    resbuf node = pointNode(RT3DPOINT, value.x, value.y, value.z);
    addNewNode(name, &node);
}

void SdSysVarStack::push(const wchar_t* name, const AcGePoint2d& value) {
    resbuf node = pointNode(RTPOINT, value.x, value.y, 0.0);
    addNewNode(name, &node);
}

void SdSysVarStack::pop(const wchar_t* name) {
    for (POSITION pos = nodes.GetHeadPosition(); pos != nullptr;) {
        POSITION here = pos;
        auto* node = static_cast<SdSysVarNode*>(nodes.GetNext(pos));
        if (node->name == name) {
            nodes.RemoveAt(here);
            delete node;
            return;
        }
    }
}

Acad::ErrorStatus SdSysVarStack::setVar(const wchar_t* name, const resbuf* value) {
    return acedSetVar(name, value) == RTNORM ? Acad::eOk : Acad::eInvalidInput;
}

// The list's entry is made first: once the node has set the variable nothing
// may fail, since putting the value back can fail too when memory runs out.
void SdSysVarStack::addNewNode(const wchar_t* name, const resbuf* newValue) {
    POSITION entry = nodes.AddHead(static_cast<void*>(nullptr));
    try {
        nodes.SetAt(entry, new SdSysVarNode(name, newValue));
    } catch (...) {
        nodes.RemoveAt(entry);  // the push did not happen
        throw;
    }
}
