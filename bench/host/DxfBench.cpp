// Saving and opening a drawing of many entities, each with one application's
// xdata of ten tagged items, beside the least a reader of the same file does:
// reading it whole and splitting it into lines. bench/host/dxf_vs_ezdxf.py
// runs these interleaved with ezdxf reading and writing the same drawing and
// prints the ratios and the peak memory.
//
// Only the call itself is timed: building the drawing, and freeing what was
// read, happen outside the timing. Beside its wall time, each call's process
// CPU time is counted (cpu_ms, per call): on a loaded machine it tells what
// the call cost apart from waiting for a core.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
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

// The wall time of each call, as the iteration's time, and the sum of their
// CPU times.
class CallTimer {
  public:
    explicit CallTimer(benchmark::State& state) : state_(state) {}

    void start() {
        wall_ = Clock::now();
        cpu_ = std::clock();
    }
    void stop() {
        state_.SetIterationTime(std::chrono::duration<double>(Clock::now() - wall_).count());
        cpuSeconds_ += static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC;
    }
    // After the loop: the mean CPU time per call.
    void report() {
        state_.counters["cpu_ms"] = cpuSeconds_ * 1000.0 / static_cast<double>(state_.iterations());
    }

  private:
    benchmark::State& state_;
    Clock::time_point wall_;
    std::clock_t cpu_ = 0;
    double cpuSeconds_ = 0.0;
};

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
    CallTimer timer(state);
    for (auto _ : state) {
        timer.start();
        Acad::ErrorStatus status = fixture.drawing.database().dxfOut(name.c_str());
        timer.stop();
        if (status != Acad::eOk) state.SkipWithError("dxfOut failed");
    }
    timer.report();
    if (fs::file_size(fixture.written) != fs::file_size(fixture.saved)) {
        state.SkipWithError("the timed dxfOut wrote another file");
    }
    countFile(state, fixture.written);
}

// Opens the saved drawing, telling progress (if not empty) how far it came.
void openSaved(benchmark::State& state, const AcDbDatabase::DxfInProgress& progress) {
    SavedDrawing& fixture = SavedDrawing::of(static_cast<int>(state.range(0)));
    if (!ready(state, fixture)) return;
    const std::wstring name = fixture.saved.wstring();
    // The file adds the structure every drawing has to the entities.
    const int expected = fixture.drawing.database().numObjects();
    CallTimer timer(state);
    for (auto _ : state) {
        std::unique_ptr<AcDbDatabase> read;
        timer.start();
        Acad::ErrorStatus status = AcDbDatabase::dxfIn(name.c_str(), read, nullptr, progress);
        timer.stop();
        if (status != Acad::eOk || read->numObjects() < expected) {
            state.SkipWithError("dxfIn did not read the drawing back");
        }
    }
    timer.report();
    countFile(state, fixture.saved);
}

void BM_DxfIn(benchmark::State& state) {
    openSaved(state, AcDbDatabase::DxfInProgress());
}

// As a caller showing progress does: what telling it costs.
void BM_DxfInTellingProgress(benchmark::State& state) {
    uint64_t reports = 0;
    openSaved(state, [&reports](uint64_t, uint64_t) { return ++reports != 0; });
    state.counters["reports"] =
        static_cast<double>(reports) / static_cast<double>(state.iterations());
}

void BM_SplitLines(benchmark::State& state) {
    SavedDrawing& fixture = SavedDrawing::of(static_cast<int>(state.range(0)));
    if (!ready(state, fixture)) return;
    const std::string name = fixture.saved.string();
    size_t lines = 0;
    CallTimer timer(state);
    for (auto _ : state) {
        LineSplit split;
        timer.start();
        bool read = split.read(name.c_str());
        timer.stop();
        lines = split.lines().size();
        if (!read || lines == 0) state.SkipWithError("the file could not be split");
    }
    timer.report();
    state.counters["lines"] = static_cast<double>(lines);
    countFile(state, fixture.saved);
}

// 100000 is the size the ratios are taken at; 1000 is for a quick look.
#define DRAWING_SIZES Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)

BENCHMARK(BM_DxfOut)->DRAWING_SIZES;
BENCHMARK(BM_DxfIn)->DRAWING_SIZES;
BENCHMARK(BM_DxfInTellingProgress)->DRAWING_SIZES;
BENCHMARK(BM_SplitLines)->DRAWING_SIZES;

}  // namespace
