#!/usr/bin/python3
"""Opening and saving a drawing with the stand-in host beside ezdxf and
GDAL's DXF driver, every call in a fresh process of its own.

The drawing is made by ezdxf: lines, circles, texts, light-weight polylines
and inserts of three blocks in turn, every entity with the xdata of two
applications, ten tagged items each. Timed, one call per process:
- module read: dxfIn of the file (dxf_one_call open);
- module save: dxfOut of the drawing dxfIn made (dxf_one_call resave);
- one write: the bytes the module's save writes, put into a file by one
  buffered write (dxf_one_call write), the least a save of those bytes
  costs. It promises less than the save: it cuts and overwrites the file in
  place, where the save writes a new file beside it, keeps the old one's
  mode and owner, and puts it in the old one's place only once whole. Neither
  flushes the file to the disk;
- ezdxf read and save: readfile, then saveas of what it read (this script as
  a child);
- GDAL: opening the file with its DXF driver and fetching every feature
  (this script as a child).
Each round runs every tool once, in an order that rotates by one from round
to round, so that each meets the machine in every position. A fresh process
finds no memory that an earlier call freed; the peak memory is the rise of
the process's high-water mark (VmHWM) over the call.

Run with Debian's Python (python3-ezdxf, python3-gdal):
/usr/bin/python3 dxf_vs_ezdxf.py [--build DIR] [--entities COUNT] [--rounds K].
Prints the medians and minima of wall and CPU time, the ratios of the medians
and of the minima, the spread of the module's own runs (slowest over
fastest), the peak memory of each, and the machine's load at start and end.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BUILD = os.path.join(HERE, "..", "..", "build", "release", "bench", "host")
APPS = ("BENCH_A", "BENCH_B")
ITEMS = 10
BLOCKS = ("B0", "B1", "B2")
KINDS = ("LINE", "CIRCLE", "TEXT", "LWPOLYLINE", "INSERT")


def xdata_of(app, index):
    """Ten tagged items: a 1000 tag, then an integer, a real or a string."""
    tags = []
    for item in range(ITEMS):
        tags.append((1000, "T%d" % item))
        if item % 3 == 0:
            tags.append((1071, index * ITEMS + item))
        elif item % 3 == 1:
            tags.append((1040, index + item / 8.0))
        else:
            tags.append((1000, "%s value %d" % (app, item)))
    return tags


def make_drawing(path, count):
    import ezdxf
    doc = ezdxf.new("R2010")
    for app in APPS:
        doc.appids.new(app)
    for name in BLOCKS:
        block = doc.blocks.new(name)
        block.add_line((0, 0), (1, 1))
        block.add_circle((0, 0), 0.5)
    space = doc.modelspace()
    for index in range(count):
        x, y = float(index % 1000), float(index // 1000)
        kind = KINDS[index % len(KINDS)]
        if kind == "LINE":
            entity = space.add_line((x, y), (x + 1, y + 1))
        elif kind == "CIRCLE":
            entity = space.add_circle((x, y), 0.25)
        elif kind == "TEXT":
            entity = space.add_text("text %d" % index, dxfattribs={"insert": (x, y)})
        elif kind == "LWPOLYLINE":
            entity = space.add_lwpolyline([(x, y), (x + 1, y), (x + 1, y + 1)])
        else:
            entity = space.add_blockref(BLOCKS[index // len(KINDS) % len(BLOCKS)], (x, y))
        for app in APPS:
            entity.set_xdata(app, xdata_of(app, index))
    doc.saveas(path)


def peak_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    sys.exit("no VmHWM in /proc/self/status")


def timed(call):
    """What call returns, its wall and CPU ms, and the rise of the peak (KiB)."""
    before = peak_kib()
    wall, cpu = time.perf_counter(), time.process_time()
    result = call()
    wall_ms = (time.perf_counter() - wall) * 1000.0
    cpu_ms = (time.process_time() - cpu) * 1000.0
    return result, {"wall": wall_ms, "cpu": cpu_ms, "peak": peak_kib() - before}


def ezdxf_child(path, written, count):
    import ezdxf
    doc, read = timed(lambda: ezdxf.readfile(path))
    if len(doc.modelspace()) != count:
        sys.exit("ezdxf read %d entities, not %d" % (len(doc.modelspace()), count))
    _, save = timed(lambda: doc.saveas(written))
    print(json.dumps({"ezdxf read": read, "ezdxf save": save}))


def gdal_child(path, count):
    from osgeo import gdal, ogr
    gdal.UseExceptions()

    def fetch_all():
        source = ogr.Open(path)
        layer = source.GetLayer(0)
        fetched = 0
        feature = layer.GetNextFeature()
        while feature is not None:
            fetched += 1
            feature = layer.GetNextFeature()
        return fetched

    fetched, read = timed(fetch_all)
    # Each insert comes out as the features of its block's entities.
    if fetched < count:
        sys.exit("GDAL fetched %d features of %d entities" % (fetched, count))
    print(json.dumps({"GDAL read": read}))


def run_child(*args):
    out = subprocess.run([sys.executable, os.path.abspath(__file__)] + [str(a) for a in args],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def run_one_call(tool, *args):
    """One call of dxf_one_call: its wall and CPU ms and the rise of its peak."""
    out = subprocess.run([tool] + list(args), check=True, capture_output=True, text=True).stdout
    before, peak, _, wall, cpu = out.split()
    return {"wall": float(wall), "cpu": float(cpu), "peak": int(peak) - int(before)}


def tools(one_call, path, saved, written, count):
    """Each tool: a call that runs it in a fresh process and gives its figures
    by the name of what it timed. saved holds what the module's save writes."""
    return [
        lambda: {"module read": run_one_call(one_call, "open", path)},
        lambda: {"module save": run_one_call(one_call, "resave", path, written)},
        lambda: {"one write": run_one_call(one_call, "write", saved, written)},
        lambda: run_child("--ezdxf-child", path, written, count),
        lambda: run_child("--gdal-child", path, count),
    ]


def load():
    return "load %.2f %.2f %.2f on %d cores" % (os.getloadavg() + (os.cpu_count(),))


def cell(values):
    return "%8.1f [%8.1f]" % (statistics.median(values), min(values))


def ratio(slow, fast, clock):
    return "%6.1fx [%5.1fx]" % (statistics.median(slow[clock]) / statistics.median(fast[clock]),
                                min(slow[clock]) / min(fast[clock]))


def report(figures, size, rounds):
    print("\nms per call, median [min] of %d rounds in rotating order" % rounds)
    for clock in ("wall", "cpu"):
        print("  %-12s %21s" % (clock + " ms", "median [min]"))
        for name, found in figures.items():
            print("  %-12s %s" % (name, cell(found[clock])))
    print("ratios, median/median [min/min], wall and cpu")
    pairs = (("ezdxf read", "module read"), ("GDAL read", "module read"),
             ("ezdxf save", "module save"), ("module save", "one write"))
    for slow, fast in pairs:
        print("  %-26s %s   %s" % (slow + " / " + fast, ratio(figures[slow], figures[fast], "wall"),
                                  ratio(figures[slow], figures[fast], "cpu")))
    for name in ("module read", "module save"):
        wall = figures[name]["wall"]
        print("  %s: slowest / fastest run %.2fx" % (name, max(wall) / min(wall)))
    print("peak memory of the call, MB, median [min], and median over the file's size")
    for name, found in figures.items():
        kib = found["peak"]
        print("  %-12s %8.1f [%8.1f]  %5.2fx the file" % (
            name, statistics.median(kib) / 1024, min(kib) / 1024,
            statistics.median(kib) * 1024 / size))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=DEFAULT_BUILD, help="folder of dxf_one_call")
    parser.add_argument("--entities", type=int, default=100000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--ezdxf-child", nargs=3, help=argparse.SUPPRESS)
    parser.add_argument("--gdal-child", nargs=2, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.ezdxf_child:
        path, written, count = args.ezdxf_child
        return ezdxf_child(path, written, int(count))
    if args.gdal_child:
        return gdal_child(args.gdal_child[0], int(args.gdal_child[1]))

    one_call = os.path.join(args.build, "dxf_one_call")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "drawing.dxf")
        written = os.path.join(folder, "written.dxf")
        saved = os.path.join(folder, "saved.dxf")
        make_drawing(path, args.entities)
        size = os.path.getsize(path)
        print("%d entities, file of %.1f MB" % (args.entities, size / 1e6))
        print("start: " + load())
        run_one_call(one_call, "resave", path, saved)
        runs = tools(one_call, path, saved, written, args.entities)
        figures = {}
        for round_index in range(args.rounds):
            shift = round_index % len(runs)
            for run in runs[shift:] + runs[:shift]:
                for name, found in run().items():
                    for key, value in found.items():
                        figures.setdefault(name, {}).setdefault(key, []).append(value)
        print("end:   " + load())
    report(dict(sorted(figures.items())), size, args.rounds)


if __name__ == "__main__":
    main()
