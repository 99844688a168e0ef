#pragma once

// The system's own declarations.
#include <shellapi.h>
#include <windows.h>
