#!/usr/bin/python3
"""Saving and opening a drawing with the stand-in host beside ezdxf writing
and reading the same drawing, interleaved so that both see the same machine,
and the peak memory of opening it.

The drawing: COUNT points, each with one application's xdata of ten tagged
items, saved once by dxf_one_call (the same code and bytes as bench_dxf's own
file). ezdxf reads that file and writes the drawing it read; only the
readfile and saveas calls are timed. The module's side is dxfOut of the
drawing, dxfIn of the file, and the bare split of the file into lines.

Each batch measures both ways:
- one call in a fresh process (dxf_one_call, and this script as a child for
  ezdxf): every call starts from a fresh heap, so no call finds memory that
  an earlier one freed; the peak memory comes from these processes (VmHWM in
  /proc/self/status; ru_maxrss would carry this script's peak across exec);
- repeated calls in one process (bench_dxf's iterations, ezdxf in this
  script): later calls reuse what earlier ones freed.
Both give wall time and process CPU time; on a loaded machine the CPU time is
the steadier of the two.

Run with Debian's Python (python3-ezdxf): /usr/bin/python3 dxf_vs_ezdxf.py
[--build DIR] [--entities COUNT] [--batches K]. Prints medians with the
minimum in brackets, the ratios of the medians, and the machine's load.
"""

import argparse
import json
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
CPP = {"BM_DxfOut": "write", "BM_DxfIn": "read", "BM_SplitLines": "split"}
TAGS_PER_ENTITY = 1 + 2 * 10  # the application's name, then ten tags and values


def check_read(doc, count):
    points = doc.modelspace().query("POINT")
    if len(points) != count:
        sys.exit("ezdxf read %d points, not %d" % (len(points), count))
    for point in (points[0], points[-1]):
        if len(point.xdata.data["BENCH_APP"]) != TAGS_PER_ENTITY:
            sys.exit("ezdxf read other xdata")


def timed(call):
    """What call returns, and its wall and CPU milliseconds."""
    wall, cpu = time.perf_counter(), time.process_time()
    result = call()
    return result, (time.perf_counter() - wall) * 1000.0, (time.process_time() - cpu) * 1000.0


def peak_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    sys.exit("no VmHWM in /proc/self/status")


def ezdxf_calls(path, written, count):
    """ezdxf's readfile and saveas of what it read: {"wall"/"cpu": {"read",
    "write": ms}}, and the KiB the read needed at its peak."""
    before = peak_kib()
    doc, read_wall, read_cpu = timed(lambda: ezdxf.readfile(path))
    peak = peak_kib() - before
    check_read(doc, count)
    _, write_wall, write_cpu = timed(lambda: doc.saveas(written))
    return ({"wall": {"read": read_wall, "write": write_wall},
             "cpu": {"read": read_cpu, "write": write_cpu}}, peak)


def ezdxf_child(path, written, count):
    """The fresh-process side of ezdxf, as a child of this script."""
    times, peak = ezdxf_calls(path, written, count)
    print(json.dumps({"times": times, "peak": peak}))


def fresh_ezdxf(path, written, count):
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--ezdxf-child", path,
                          written, str(count)], check=True, capture_output=True, text=True).stdout
    found = json.loads(out)
    return found["times"], found["peak"]


def fresh_call(tool, *args):
    """One call of dxf_one_call: its wall and CPU ms and the KiB it needed at
    its peak."""
    out = subprocess.run([tool] + list(args), check=True, capture_output=True, text=True).stdout
    before, peak, _, wall, cpu = out.split()
    return float(wall), float(cpu), int(peak) - int(before)


def fresh_batch(tool, path, written, count):
    """{"wall"/"cpu": {name: ms}} of one fresh call of each, and the peaks."""
    times = {"wall": {}, "cpu": {}}
    peaks = {}
    for name, args in (("read", ("open", path)), ("split", ("split", path)),
                       ("write", ("save", str(count), written))):
        wall, cpu, peak = fresh_call(tool, *args)
        times["wall"][name] = wall
        times["cpu"][name] = cpu
        peaks[name] = peak
    return times, peaks


def repeated_batch(bench, count, seconds):
    """{"wall"/"cpu": {name: ms}}: the mean per call of bench_dxf's iterations."""
    found = google_benchmark.entries(bench, CPP, count, seconds)
    return {"wall": {CPP[name]: entry["real_time"] for name, entry in found.items()},
            "cpu": {CPP[name]: entry["cpu_ms"] for name, entry in found.items()}}


def cell(values):
    return "%.1f [%.1f]" % (statistics.median(values), min(values))


def load():
    return "load %.2f %.2f %.2f on %d cores" % (os.getloadavg() + (os.cpu_count(),))


def collect(into, times):
    for clock, values in times.items():
        for name, value in values.items():
            into.setdefault(clock, {}).setdefault(name, []).append(value)


def report(title, module, python):
    print(title)
    for clock in ("wall", "cpu"):
        ours, theirs = module[clock], python[clock]
        med = {name: statistics.median(values) for name, values in ours.items()}
        print("  %-8s %18s %18s %8s" % (clock + " ms", "ezdxf", "module", "ezdxf/module"))
        for name in ("write", "read"):
            print("  %-8s %18s %18s %11.1fx" % (name, cell(theirs[name]), cell(ours[name]),
                                                statistics.median(theirs[name]) / med[name]))
        print("  bare split into lines %s; dxfIn / split %.2fx" % (
            cell(ours["split"]), med["read"] / med["split"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=DEFAULT_BUILD,
                        help="folder of bench_dxf and dxf_one_call")
    parser.add_argument("--entities", type=int, default=100000, choices=(1000, 100000))
    parser.add_argument("--batches", type=int, default=5,
                        help="alternations of the module and ezdxf")
    parser.add_argument("--seconds", type=float, default=1.0,
                        help="least time of each bench_dxf benchmark per batch")
    parser.add_argument("--ezdxf-child", nargs=3, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.ezdxf_child:
        path, written, count = args.ezdxf_child
        ezdxf_child(path, written, int(count))
        return

    bench = os.path.join(args.build, "bench_dxf")
    tool = os.path.join(args.build, "dxf_one_call")
    print("start: " + load())
    fresh, fresh_python, repeated, repeated_python = {}, {}, {}, {}
    peaks = {"dxfIn": [], "split": [], "ezdxf": []}
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "drawing.dxf")
        written = os.path.join(folder, "written.dxf")
        subprocess.run([tool, "save", str(args.entities), path], check=True,
                       capture_output=True)
        size = os.path.getsize(path)
        for _ in range(args.batches):
            times, peak = fresh_batch(tool, path, written, args.entities)
            collect(fresh, times)
            peaks["dxfIn"].append(peak["read"])
            peaks["split"].append(peak["split"])
            times, peak = fresh_ezdxf(path, written, args.entities)
            collect(fresh_python, times)
            peaks["ezdxf"].append(peak)
            collect(repeated, repeated_batch(bench, args.entities, args.seconds))
            collect(repeated_python, ezdxf_calls(path, written, args.entities)[0])
    print("end:   " + load())

    print("\n%d entities, file of %.1f MB; ms per call, median [min] of %d interleaved "
          "batches; ezdxf %s" % (args.entities, size / 1e6, args.batches, ezdxf.__version__))
    report("one call in a fresh process", fresh, fresh_python)
    report("repeated calls in one process", repeated, repeated_python)
    print("peak memory of opening the file in a fresh process, MB above the process's "
          "start, median [min]")
    for name, kib in peaks.items():
        print("  %-6s %8.1f [%.1f] MB  %5.1fx the file" % (
            name, statistics.median(kib) / 1024, min(kib) / 1024,
            statistics.median(kib) * 1024 / size))


if __name__ == "__main__":
    main()
