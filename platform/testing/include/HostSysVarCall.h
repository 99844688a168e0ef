#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "AcGePoint2d.h"
#include "AcGePoint3d.h"

// A system variable's value by type: RTSHORT, RTREAL, RTSTR, RTPOINT and
// RT3DPOINT; monostate for no value (a failed read, or a node of no such type).
using HostSysVarValue =
    std::variant<std::monostate, int16_t, double, std::wstring, AcGePoint2d, AcGePoint3d>;

// One call of acedGetVar or acedSetVar as the host saw it.
struct HostSysVarCall {
    enum class Kind { get, set };

    Kind kind;
    std::wstring name;      // empty for a null name
    HostSysVarValue value;  // the value read, or the value passed to be set
    int status;             // what the call returned
};
