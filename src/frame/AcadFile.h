#pragma once

#include "CadutilExport.h"

// Names of the host's line-type definition files.
struct CADUTIL_API AcadFile {
    static const wchar_t* const ltypesStandard;
    static const wchar_t* const ltypesComplex;
};
