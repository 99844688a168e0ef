#pragma once

#include "CString.h"
#include "CadutilExport.h"
#include "resbuf.h"

// One saved system variable of an SdSysVarStack. Making a node saves the
// variable's value (and may set a new one); deleting it puts the saved value
// back. Only the stack makes and deletes nodes.
class CADUTIL_API SdSysVarNode {
    friend class SdSysVarStack;

    // Reads name's value; when that works and newValue is not null, sets
    // newValue. A variable that cannot be read is left as it is and is not
    // restored later.
    SdSysVarNode(const wchar_t* name, const resbuf* newValue);
    SdSysVarNode(const SdSysVarNode&) = delete;
    SdSysVarNode& operator=(const SdSysVarNode&) = delete;
    // Sets the saved value back, if there is one.
    virtual ~SdSysVarNode();

    CString name;
    resbuf* savedValue;  // owned; null when the read failed
};
