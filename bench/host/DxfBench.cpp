// Saving and opening a drawing of many entities, each with one application's
// xdata of ten tagged items, beside the least a reader of the same file does:
// reading it whole and splitting it into lines. bench/host/dxf_vs_ezdxf.py
// runs these interleaved with ezdxf reading and writing the same drawing and
// prints the ratios and the peak memory.
//
// Only the call itself is timed: building the drawing, and freeing what was
// read, happen outside the timing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "AcDbDatabase.h"
#include "BenchDrawing.h"
#include "LineSplit.h"

namespace {

namespace fs = std::filesystem;

// The drawing of count entities and the file it was saved to once, in a
// folder of this process's own, removed at exit.
class SavedDrawing {
  public:
    static SavedDrawing& of(int count) {
        static std::map<int, std::unique_ptr<SavedDrawing>> made;
        auto& slot = made[count];
        if (!slot) slot.reset(new SavedDrawing(count));
        return *slot;
    }
    ~SavedDrawing() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    BenchDrawing drawing;
    fs::path saved;    // the drawing as dxfOut wrote it before the timing
    fs::path written;  // the file the timed dxfOut writes
    Acad::ErrorStatus status;

  private:
    explicit SavedDrawing(int count)
        : drawing(count),
          folder_(fs::temp_directory_path() /
                  ("cadutil_dxf_bench_" + std::to_string(count) + "_" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        fs::create_directories(folder_);
        saved = folder_ / "saved.dxf";
        written = folder_ / "written.dxf";
        status = drawing.database().dxfOut(saved.wstring().c_str());
    }

    fs::path folder_;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool ready(benchmark::State& state, SavedDrawing& fixture) {
    if (fixture.status == Acad::eOk) return true;
    state.SkipWithError("the drawing could not be saved before the timing");
    return false;
}

void countFile(benchmark::State& state, const fs::path& file) {
    auto bytes = static_cast<int64_t>(fs::file_size(file));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_DxfOut(benchmark::State& state) {
    SavedDrawing& fixture = SavedDrawing::of(static_cast<int>(state.range(0)));
    if (!ready(state, fixture)) return;
    const std::wstring name = fixture.written.wstring();
    for (auto _ : state) {
        auto start = Clock::now();
        Acad::ErrorStatus status = fixture.drawing.database().dxfOut(name.c_str());
        state.SetIterationTime(secondsSince(start));
        if (status != Acad::eOk) state.SkipWithError("dxfOut failed");
    }
    if (fs::file_size(fixture.written) != fs::file_size(fixture.saved)) {
        state.SkipWithError("the timed dxfOut wrote another file");
    }
    countFile(state, fixture.written);
}

void BM_DxfIn(benchmark::State& state) {
    SavedDrawing& fixture = SavedDrawing::of(static_cast<int>(state.range(0)));
    if (!ready(state, fixture)) return;
    const std::wstring name = fixture.saved.wstring();
    // The file adds the structure every drawing has to the entities.
    const int expected = fixture.drawing.database().numObjects();
    for (auto _ : state) {
        std::unique_ptr<AcDbDatabase> read;
        auto start = Clock::now();
        Acad::ErrorStatus status = AcDbDatabase::dxfIn(name.c_str(), read);
        state.SetIterationTime(secondsSince(start));
        if (status != Acad::eOk || read->numObjects() < expected) {
            state.SkipWithError("dxfIn did not read the drawing back");
        }
    }
    countFile(state, fixture.saved);
}

void BM_SplitLines(benchmark::State& state) {
    SavedDrawing& fixture = SavedDrawing::of(static_cast<int>(state.range(0)));
    if (!ready(state, fixture)) return;
    const std::string name = fixture.saved.string();
    size_t lines = 0;
    for (auto _ : state) {
        LineSplit split;
        auto start = Clock::now();
        bool read = split.read(name.c_str());
        state.SetIterationTime(secondsSince(start));
        lines = split.lines().size();
        if (!read || lines == 0) state.SkipWithError("the file could not be split");
    }
    state.counters["lines"] = static_cast<double>(lines);
    countFile(state, fixture.saved);
}

// 100000 is the size the ratios are taken at; 1000 is for a quick look.
#define DRAWING_SIZES Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)

BENCHMARK(BM_DxfOut)->DRAWING_SIZES;
BENCHMARK(BM_DxfIn)->DRAWING_SIZES;
BENCHMARK(BM_SplitLines)->DRAWING_SIZES;

}  // namespace
