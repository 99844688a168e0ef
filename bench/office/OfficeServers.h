#pragma once

#include <cstdint>
#include <cstdlib>

#include "CStringArray.h"
#include "ComRuntime.h"
#include "ExcelServer.h"
#include "WordServer.h"

// What the office benchmarks share: COM for the thread and both stand-in
// servers installed, for the whole program (one static instance), a check
// that stops the program, and the cell texts they write.
struct OfficeServers {
    OfficeServers() {
        CoInitialize(nullptr);
        ExcelServer::install();
        WordServer::install();
    }
};

inline void require(bool condition) {
    if (!condition) std::abort();
}

inline void require(HRESULT hr) {
    require(hr == S_OK);
}

// The texts of count cells: cell i holds i * 7919 modulo 100000, which is a
// different number for each of the first 100000 cells.
inline CStringArray cellTexts(int64_t count) {
    CStringArray values;
    for (int64_t i = 0; i < count; ++i) {
        CString text;
        text.Format(L"%lld", static_cast<long long>(i * 7919 % 100000));
        values.Add(text);
    }
    return values;
}
