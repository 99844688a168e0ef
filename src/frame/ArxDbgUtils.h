#pragma once

#include "CadutilExport.h"

// Holds nothing; kept for the modules that link against it.
struct CADUTIL_API ArxDbgUtils {
    // Copies nothing.
    ArxDbgUtils& operator=(const ArxDbgUtils& other);
};
