#pragma once

#include <memory>
#include <string>

#include "AcDbDatabase.h"

// The drawing the file benchmarks save and open: count entities, each with
// one application's xdata of ten tagged items (strings, integers, reals,
// points and a handle), set through the module's store as a user sets them.
class BenchDrawing {
  public:
    static constexpr const wchar_t* kApp = L"BENCH_APP";
    static constexpr int kItems = 10;

    explicit BenchDrawing(int count);

    AcDbDatabase& database() { return *database_; }

  private:
    std::unique_ptr<AcDbDatabase> database_;
};
