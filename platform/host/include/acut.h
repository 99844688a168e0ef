#pragma once

#include "AcadErrorStatus.h"
#include "resbuf.h"

// Result buffers and host strings. One allocator serves nodes and everything
// they own: strings from acutNewString or _wcsdup and byte blocks from malloc
// are all released by acutRelRb.

// A new node of that code with a null rbnext and a zeroed value, or null when
// the host cannot allocate one.
resbuf* acutNewRb(int code);

// Frees rb, every node linked after it, and the strings and byte blocks the
// nodes own. Returns RTNORM (RTERROR for null).
int acutRelRb(resbuf* rb);

// Stores a host-allocated copy of source in dest. eOutOfMemory (dest null) when
// the copy cannot be made, eNullPtr (dest null) for a null source.
Acad::ErrorStatus acutNewString(const wchar_t* source, wchar_t*& dest);

// Frees one host-allocated block and sets the pointer to null.
void acutDelBuffer(void*& buffer);

template <class T>
void acutDelBuffer(T*& buffer) {
    void* block = buffer;
    acutDelBuffer(block);
    buffer = nullptr;
}

// Writes formatted text to the command line. In the format %s takes a wide
// string. Returns the number of characters written, -1 on a bad format.
int acutPrintf(const wchar_t* format, ...);
