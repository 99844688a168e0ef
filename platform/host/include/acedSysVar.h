#pragma once

#include "resbuf.h"

// The host's system variables, read and written as single result buffers.
// Names are matched ignoring letter case.

// Fills result with the variable's type and value and returns RTNORM. A string
// value is a host copy owned by result (an RTSTR string result held before is
// released). An unknown name, a null name or result, or a copy that cannot be
// made gives RTERROR and leaves result untouched.
int acedGetVar(const wchar_t* name, resbuf* result);

// Sets the variable from one node (its rbnext is ignored and no reference is
// kept) and returns RTNORM. An unknown or null name gives RTERROR; a null
// value, a value of another type than the variable's, one outside its range,
// or any set of a read-only variable gives RTREJ and changes nothing.
int acedSetVar(const wchar_t* name, const resbuf* value);
