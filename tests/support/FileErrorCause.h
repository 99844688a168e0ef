#pragma once

#include "CFileException.h"

// Runs f and returns the cause of the file error it raises (thrown by pointer,
// deleted here), or -1 when it raises none.
template <class F>
int fileErrorCause(F&& f) {
    try {
        f();
    } catch (CFileException* error) {
        int cause = error->m_cause;
        error->Delete();
        return cause;
    }
    return -1;
}
