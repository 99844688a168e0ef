#pragma once

#include <vector>

#include "AcadErrorStatus.h"
#include "resbuf.h"

class AcDbRegAppTable;

// One place where xdata breaks the rules that setXData holds a caller's chain
// to (see AcDbObject), as a drawing file may hold it; and whether its control
// strings "{" and "}" pair up within each application's group.
struct XdataRuleBreak {
    enum class Rule {
        kUnregisteredApplication,  // a 1001 name missing from the table
        kTooLarge,                 // the whole xdata exceeds AcDbObject::kMaxXdataBytes
        kStringTooLong,            // a 1000 string over 255 UTF-16 code units
        kNotXdataCode,             // a code that xdata does not take
        kBadChunk,                 // a 1004 chunk with a bad length
        kUnbalancedBrace,          // a "}" with no "{" before it, or a "{" never closed
    };
    Rule rule;
    const resbuf* node;          // the node at fault; null for kTooLarge
    const wchar_t* application;  // the name of the group the node is in, or null
    long amount;                 // bytes for kTooLarge, code units for kStringTooLong, else 0
};

// Appends to breaks every place, in chain order (kTooLarge last), where xdata
// (one or more groups, each from its 1001 node, after a -3 node as xData
// gives them or not) breaks the rules, with table naming the registered
// applications (none for null). The nodes and names point into xdata.
// eOk, or eOutOfMemory (breaks then holds what was found so far).
Acad::ErrorStatus acdbXdataRuleBreaks(const resbuf* xdata, const AcDbRegAppTable* table,
                                      std::vector<XdataRuleBreak>& breaks);
