// One call in a process of its own, for bench/host/dxf_vs_ezdxf.py: each
// starts from a fresh heap and a fresh high-water mark, so that neither
// depends on what ran before it.
//
//   dxf_one_call save COUNT FILE  dxfOut of the bench drawing of COUNT entities
//                                 (built before the call)
//   dxf_one_call open FILE        dxfIn of FILE
//   dxf_one_call split FILE       the bare split of FILE into lines
//   dxf_one_call resave FILE OUT  dxfOut to OUT of the drawing dxfIn made of
//                                 FILE (opened before the call)
//   dxf_one_call write FILE OUT   FILE's bytes (read before the call) put
//                                 into OUT by one buffered write
//
// Prints "<before KiB> <peak KiB> <file bytes> <wall ms> <cpu ms>": the
// process's peak resident set (VmHWM of /proc/self/status) just before the
// call and after it, then the call's wall and process CPU time. Not
// getrusage's ru_maxrss: that keeps the parent's peak across exec. Exits 1
// when the call fails, 2 on a wrong command line.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "BenchDrawing.h"
#include "LineSplit.h"

namespace {

long peakKib() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (kib < 0 && std::fgets(line, sizeof line, status) != nullptr) {
        std::sscanf(line, "VmHWM: %ld kB", &kib);
    }
    std::fclose(status);
    return kib;
}

std::wstring widened(const char* path) {
    return std::filesystem::path(path).wstring();
}

// Runs call once and prints the line above; what call made is freed only
// after the figures are taken.
bool measured(const char* file, const std::function<bool()>& call) {
    using Clock = std::chrono::steady_clock;
    const long before = peakKib();
    const Clock::time_point wall = Clock::now();
    const std::clock_t cpu = std::clock();
    const bool done = call();
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
    const double cpuMs = static_cast<double>(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
    std::printf("%ld %ld %llu %.3f %.3f\n", before, peakKib(),
                static_cast<unsigned long long>(std::filesystem::file_size(file)), wallMs, cpuMs);
    return done;
}

// dxfOut to out of the drawing read from file, only the save timed.
bool resaved(const char* file, const char* out) {
    std::unique_ptr<AcDbDatabase> read;
    if (AcDbDatabase::dxfIn(widened(file).c_str(), read) != Acad::eOk) return false;
    const std::wstring name = widened(out);
    return measured(out, [&] { return read->dxfOut(name.c_str()) == Acad::eOk; });
}

// The bytes of file written to out at once, through a stream's buffer, as
// the least a save of the same bytes costs.
bool written(const char* file, const char* out) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()))) return false;
    return measured(out, [&] {
        std::ofstream to(out, std::ios::binary | std::ios::trunc);
        to.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        to.close();
        return !to.fail();
    });
}

bool run(int argc, char** argv) {
    const char* command = argv[1];
    const char* file = argv[argc - 1];
    if (std::strcmp(command, "resave") == 0) return resaved(argv[2], file);
    if (std::strcmp(command, "write") == 0) return written(argv[2], file);
    if (std::strcmp(command, "save") == 0) {
        BenchDrawing drawing(std::atoi(argv[2]));
        const std::wstring name = widened(file);
        return measured(file, [&] { return drawing.database().dxfOut(name.c_str()) == Acad::eOk; });
    }
    if (std::strcmp(command, "open") == 0) {
        std::unique_ptr<AcDbDatabase> read;
        const std::wstring name = widened(file);
        return measured(file, [&] { return AcDbDatabase::dxfIn(name.c_str(), read) == Acad::eOk; });
    }
    LineSplit split;
    return measured(file, [&] { return split.read(file); });
}

bool usable(int argc, char** argv) {
    if (argc == 4) {
        for (const char* command : {"save", "resave", "write"}) {
            if (std::strcmp(argv[1], command) == 0) return true;
        }
        return false;
    }
    return argc == 3 && (std::strcmp(argv[1], "open") == 0 || std::strcmp(argv[1], "split") == 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (!usable(argc, argv)) {
        std::fprintf(
            stderr,
            "usage: dxf_one_call save COUNT FILE | open FILE | split FILE | resave FILE OUT | "
            "write FILE OUT\n");
        return 2;
    }
    return run(argc, argv) ? 0 : 1;
}
