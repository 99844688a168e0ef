#pragma once

#include "CadutilExport.h"

// Names of host system variables.
struct CADUTIL_API AcadVar {
    static const wchar_t* const adserr;  // "errno", the host's error-number variable
    static const wchar_t* const cmdecho;
    static const wchar_t* const cvport;
    static const wchar_t* const filedia;
    static const wchar_t* const snapang;
    static const wchar_t* const viewdir;
    static const wchar_t* const viewsize;
};
