#pragma once

#include "CInvalidArgException.h"

// True when f raises the class library's invalid-argument exception (thrown by
// pointer); the exception is deleted, so a test that expects it leaks nothing.
template <class F>
bool raisesInvalidArg(F&& f) {
    try {
        f();
    } catch (CInvalidArgException* error) {
        error->Delete();
        return true;
    }
    return false;
}
