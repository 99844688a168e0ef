#pragma once

// Marks what the module exports; everything else stays inside it. A DLL
// exports what it is built with and its clients import it; an ELF library
// shows what has default visibility.
#if defined(_WIN32)
#if defined(CADUTIL_BUILDING)
#define CADUTIL_API __declspec(dllexport)
#else
#define CADUTIL_API __declspec(dllimport)
#endif
#else
#define CADUTIL_API __attribute__((visibility("default")))
#endif
