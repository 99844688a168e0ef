#pragma once

// The system's own declarations of GUID, CLSID, IID and their comparison.
#include <windows.h>
