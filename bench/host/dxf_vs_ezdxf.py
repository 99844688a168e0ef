#!/usr/bin/python3
"""Saving and opening a drawing with the stand-in host (bench_dxf) beside
ezdxf writing and reading the same drawing, interleaved so that both see the
same machine, and the peak memory of opening it.

The drawing: COUNT points, each with one application's xdata of ten tagged
items, saved once by dxf_peak_memory (the same code and bytes as bench_dxf's
own file). ezdxf reads that file and writes the drawing it read; only the
readfile and saveas calls are timed. bench_dxf times dxfOut of the drawing,
dxfIn of the file, and the bare split of the file into lines.

Peak memory: each measurement runs in a process of its own, which reports its
peak resident set (VmHWM in /proc/self/status; ru_maxrss would carry this
script's peak across exec) before and after the call; the difference is what
the call needed at its peak, held against the file's size.

Run with Debian's Python (python3-ezdxf): /usr/bin/python3 dxf_vs_ezdxf.py
[--build DIR] [--entities COUNT] [--batches K]. Prints medians with the
minimum in brackets, the ratios of the medians, and the machine's load.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import ezdxf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import google_benchmark  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BUILD = os.path.join(HERE, "..", "..", "build", "release", "bench", "host")
CPP = ("BM_DxfOut", "BM_DxfIn", "BM_SplitLines")
TAGS_PER_ENTITY = 1 + 2 * 10  # the application's name, then ten tags and values


def cpp_batch(bench, count, seconds):
    """Mean milliseconds per call of each C++ benchmark, one run of each."""
    return google_benchmark.run(bench, CPP, count, seconds)


def check_read(doc, count):
    points = doc.modelspace().query("POINT")
    if len(points) != count:
        sys.exit("ezdxf read %d points, not %d" % (len(points), count))
    for point in (points[0], points[-1]):
        if len(point.xdata.data["BENCH_APP"]) != TAGS_PER_ENTITY:
            sys.exit("ezdxf read other xdata")


def ezdxf_batch(path, written, count):
    """Milliseconds of one ezdxf readfile and one saveas of what it read."""
    start = time.perf_counter()
    doc = ezdxf.readfile(path)
    read = time.perf_counter() - start
    check_read(doc, count)
    start = time.perf_counter()
    doc.saveas(written)
    write = time.perf_counter() - start
    return {"read": read * 1000.0, "write": write * 1000.0}


def peak_of(command):
    """KiB the command's call needed at its peak, and the file's bytes."""
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    before, peak, size = (int(field) for field in out.split())
    return peak - before, size


def peak_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    sys.exit("no VmHWM in /proc/self/status")


def ezdxf_peak_child(path):
    """The child's side of the ezdxf peak: the same line as dxf_peak_memory."""
    before = peak_kib()
    ezdxf.readfile(path)
    print(before, peak_kib(), os.path.getsize(path))


def cell(values, unit=""):
    return "%.1f%s [%.1f%s]" % (statistics.median(values), unit, min(values), unit)


def load():
    return "load %.2f %.2f %.2f on %d cores" % (os.getloadavg() + (os.cpu_count(),))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=DEFAULT_BUILD,
                        help="folder of bench_dxf and dxf_peak_memory")
    parser.add_argument("--entities", type=int, default=100000, choices=(1000, 100000))
    parser.add_argument("--batches", type=int, default=5,
                        help="alternations of C++ and ezdxf")
    parser.add_argument("--seconds", type=float, default=1.0,
                        help="least time of each C++ benchmark per batch")
    parser.add_argument("--memory-runs", type=int, default=3,
                        help="processes per peak-memory figure")
    parser.add_argument("--ezdxf-peak-child", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.ezdxf_peak_child:
        ezdxf_peak_child(args.ezdxf_peak_child)
        return

    bench = os.path.join(args.build, "bench_dxf")
    tool = os.path.join(args.build, "dxf_peak_memory")
    print("start: " + load())
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "drawing.dxf")
        written = os.path.join(folder, "ezdxf.dxf")
        subprocess.run([tool, "save", str(args.entities), path], check=True)

        times = {name: [] for name in CPP + ("read", "write")}
        for _ in range(args.batches):
            for name, value in cpp_batch(bench, args.entities, args.seconds).items():
                times[name].append(value)
            for name, value in ezdxf_batch(path, written, args.entities).items():
                times[name].append(value)

        peaks = {"dxfIn": [], "split": [], "ezdxf": []}
        for _ in range(args.memory_runs):
            peaks["dxfIn"].append(peak_of([tool, "open", path]))
            peaks["split"].append(peak_of([tool, "split", path]))
            peaks["ezdxf"].append(peak_of([sys.executable, os.path.abspath(__file__),
                                           "--ezdxf-peak-child", path]))
        size = os.path.getsize(path)
    print("end:   " + load())

    med = {name: statistics.median(values) for name, values in times.items()}
    print("\n%d entities, file of %.1f MB; ms per call, median [min] of %d interleaved "
          "batches; ezdxf %s" % (args.entities, size / 1e6, args.batches, ezdxf.__version__))
    print("%-8s %18s %18s %8s" % ("", "ezdxf", "module", "ratio"))
    print("%-8s %18s %18s %7.1fx" % ("write", cell(times["write"]), cell(times["BM_DxfOut"]),
                                     med["write"] / med["BM_DxfOut"]))
    print("%-8s %18s %18s %7.1fx" % ("read", cell(times["read"]), cell(times["BM_DxfIn"]),
                                     med["read"] / med["BM_DxfIn"]))
    print("bare split into lines %s; dxfIn / split %.2fx" % (
        cell(times["BM_SplitLines"]), med["BM_DxfIn"] / med["BM_SplitLines"]))

    print("\npeak memory of opening the file, MB above the process's start, median [min] "
          "of %d processes" % args.memory_runs)
    for name, runs in peaks.items():
        kib = [k for k, _ in runs]
        print("%-6s %8.1f [%.1f] MB  %5.1fx the file" % (
            name, statistics.median(kib) / 1024, min(kib) / 1024,
            statistics.median(kib) * 1024 / size))


if __name__ == "__main__":
    main()
