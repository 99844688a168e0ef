// The text-file export of 10^4 to 10^6 texts, with the shell's action recorded
// instead of run, against a baseline that writes the very same bytes into the
// same folder with one write call. Both replace an existing file the same way:
// a new file is made beside it, written, closed and renamed over it, so the
// cost of making and renaming the file is counted on both sides.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NotepadOper.h"
#include "ShellExecuteHook.h"

namespace {

constexpr int kColumns = 5;

// A folder of its own under the system's temporary folder, removed at the end.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cadutil-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Texts of 1 to 12 characters, some with blanks at their ends.
CStringArray texts(int64_t count) {
    CStringArray values;
    for (int64_t i = 0; i < count; ++i) {
        CString text;
        text.Format(i % 7 == 0 ? L" %lld " : L"%lld", static_cast<long long>(i * 7919 % 100000));
        values.Add(text);
    }
    return values;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_ExportToNotepad(benchmark::State& state) {
    BenchFolder folder;
    CStringArray values = texts(state.range(0));
    NotepadOper exporter;
    exporter.SetExportFile((folder / "table.txt").wstring().c_str());
    ShellExecuteHook::setRecorder([](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
        return reinterpret_cast<HINSTANCE>(42);
    });
    for (auto _ : state) {
        if (exporter.ExportToNotepad(kColumns, values) != 1) state.SkipWithError("export failed");
    }
    ShellExecuteHook::resetRecorder();
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(folder / "table.txt")));
}

void BM_OneWriteCall(benchmark::State& state) {
    BenchFolder folder;
    std::string bytes;
    {
        CStringArray values = texts(state.range(0));
        NotepadOper exporter;
        exporter.SetExportFile((folder / "table.txt").wstring().c_str());
        ShellExecuteHook::setRecorder([](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
            return reinterpret_cast<HINSTANCE>(42);
        });
        exporter.ExportToNotepad(kColumns, values);
        ShellExecuteHook::resetRecorder();
        bytes = readAll(folder / "table.txt");
    }
    const std::string target = (folder / "copy.txt").string();
    const std::string fresh = (folder / "copy.txt.new").string();
    for (auto _ : state) {
        int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        bool whole = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (::close(fd) != 0 || !whole || ::rename(fresh.c_str(), target.c_str()) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

double minimumOf(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}

// The file system's share of the time varies from run to run on a shared
// machine: each size runs seven times and reports its minimum beside the
// median. --benchmark_enable_random_interleaving=true mixes the runs of the
// export with those of the baseline.
void notepadRuns(benchmark::internal::Benchmark* bench) {
    bench->RangeMultiplier(10)
        ->Range(10000, 1000000)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(7)
        ->ComputeStatistics("min", minimumOf)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ExportToNotepad)->Apply(notepadRuns);
BENCHMARK(BM_OneWriteCall)->Apply(notepadRuns);

}  // namespace
