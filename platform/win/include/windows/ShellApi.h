#pragma once

// The system's own declarations.
#include <windows.h>
// The shell's header needs the types above first.
#include <shellapi.h>
