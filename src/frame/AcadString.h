#pragma once

#include "CadutilExport.h"

// Standard names and markers of the host's drawing database.
struct CADUTIL_API AcadString {
    static const wchar_t* const continuous;
    static const wchar_t* const bylayer;
    static const wchar_t* const byblock;
    static const wchar_t* const zero;
    static const wchar_t* const wcAll;
    static const wchar_t* const nullStr;    // empty, never null
    static const wchar_t* const openBrace;  // list begin in tagged xdata
    static const wchar_t* const endBrace;   // list end in tagged xdata
    static const wchar_t* const standard;
    static const wchar_t* const none;
    static const wchar_t* const varies1;  // "*VARIES*"
    static const wchar_t* const varies2;  // "VARIES"
};
