#pragma once

// The system's own declarations.
#include <windows.h>
