#pragma once

// The system's own declarations: ole32's and oleaut32's, which <windows.h>
// leaves out where it is asked to be lean.
#include <windows.h>
// After <windows.h>: the automation headers build on its types.
#include <ole2.h>
