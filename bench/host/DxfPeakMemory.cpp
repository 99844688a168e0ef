// Peak memory of opening a drawing, for bench/host/dxf_vs_ezdxf.py: one
// measurement per process, so that each starts from a fresh high-water mark.
//
//   dxf_peak_memory save COUNT FILE  saves the bench drawing of COUNT entities
//   dxf_peak_memory open FILE        dxfIn of FILE
//   dxf_peak_memory split FILE       the bare split of FILE into lines
//
// Prints "<before KiB> <peak KiB> <file bytes>": the process's peak resident
// set (VmHWM of /proc/self/status) just before the operation and after it.
// Not getrusage's ru_maxrss: that keeps the parent's peak across exec. Exits 1
// when the operation fails, 2 on a wrong command line.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

bool run(int argc, char** argv) {
    const char* command = argv[1];
    if (std::strcmp(command, "save") == 0) {
        BenchDrawing drawing(std::atoi(argv[2]));
        return drawing.database().dxfOut(widened(argv[3]).c_str()) == Acad::eOk;
    }
    const char* file = argv[argc - 1];
    const long before = peakKib();
    bool done = false;
    if (std::strcmp(command, "open") == 0) {
        std::unique_ptr<AcDbDatabase> read;
        done = AcDbDatabase::dxfIn(widened(file).c_str(), read) == Acad::eOk;
    } else {
        LineSplit split;
        done = split.read(file);
    }
    std::printf("%ld %ld %llu\n", before, peakKib(),
                static_cast<unsigned long long>(std::filesystem::file_size(file)));
    return done;
}

bool usable(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "save") == 0) return true;
    return argc == 3 && (std::strcmp(argv[1], "open") == 0 || std::strcmp(argv[1], "split") == 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (!usable(argc, argv)) {
        std::fprintf(stderr, "usage: dxf_peak_memory save COUNT FILE | open FILE | split FILE\n");
        return 2;
    }
    return run(argc, argv) ? 0 : 1;
}
