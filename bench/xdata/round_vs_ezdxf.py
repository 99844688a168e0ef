#!/usr/bin/python3
"""The xdata round of bench_xdata_round, in Python with ezdxf, interleaved
with the C++ rounds so that both see the same machine.

One round: read the entity's xdata of the application into a user dict, set
N integer items by tag, commit (and commit again when the dict is closed),
then read every item back through a fresh dict. Each round starts from an
entity without the application's xdata; only the round is timed.

Run with Debian's Python (python3-ezdxf): /usr/bin/python3 round_vs_ezdxf.py
[path to bench_xdata_round] [--batches K]. Prints the median microseconds per
round of each, the minimum in brackets, and the ratios.
"""

import argparse
import os
import statistics
import sys
import time

import ezdxf
from ezdxf.entities.xdata import XDataUserDict

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import google_benchmark  # noqa: E402

SIZES = (10, 100, 900)
APP = "APP"
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BENCH = os.path.join(HERE, "..", "..", "build", "release", "bench", "xdata",
                             "bench_xdata_round")
CPP_ROUNDS = ("BM_RoundModule", "BM_RoundHashedList", "BM_RoundWalkedList")


def tags_of(count):
    return ["T%03d" % i for i in range(count)]


def python_round(entity, tags):
    with XDataUserDict.entity(entity, name="ITEMS", appid=APP) as items:
        for value, tag in enumerate(tags):
            items[tag] = value
        items.commit()
    reader = XDataUserDict(entity.xdata, name="ITEMS", appid=APP)
    return sum(reader[tag] for tag in tags)


def python_batch(n, seconds):
    """Microseconds of each round run for about `seconds`."""
    doc = ezdxf.new()
    doc.appids.new(APP)
    entity = doc.modelspace().add_point((0, 0))
    tags = tags_of(n)
    expected = n * (n - 1) // 2
    times = []
    deadline = time.perf_counter() + seconds
    while time.perf_counter() < deadline or len(times) < 5:
        entity.discard_xdata(APP)
        start = time.perf_counter_ns()
        total = python_round(entity, tags)
        stop = time.perf_counter_ns()
        if total != expected:
            sys.exit("the Python round read back other values")
        times.append((stop - start) / 1000.0)
    return times


def cpp_batch(bench, n, seconds):
    """Mean microseconds per round of each C++ round, one run of each."""
    return google_benchmark.run(bench, CPP_ROUNDS, n, seconds)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench", nargs="?", default=DEFAULT_BENCH)
    parser.add_argument("--batches", type=int, default=7,
                        help="alternations of C++ and Python per size")
    parser.add_argument("--seconds", type=float, default=0.2,
                        help="time per batch")
    args = parser.parse_args()

    runs = {n: {"python": []} for n in SIZES}
    for batch in range(args.batches):
        for n in SIZES:
            for name, value in cpp_batch(args.bench, n, args.seconds).items():
                runs[n].setdefault(name, []).append(value)
            runs[n]["python"].append(statistics.median(python_batch(n, args.seconds)))

    print("median us per round [min] over %d interleaved batches; ezdxf %s"
          % (args.batches, ezdxf.__version__))
    header = ("N", "ezdxf", "module", "ezdxf/module", "hashed list",
              "module/hashed", "walked list")
    print("%5s %18s %16s %13s %16s %14s %18s" % header)
    for n in SIZES:
        r = runs[n]
        med = {k: statistics.median(v) for k, v in r.items()}
        low = {k: min(v) for k, v in r.items()}

        def cell(key):
            return "%.1f [%.1f]" % (med[key], low[key])

        print("%5d %18s %16s %12.1fx %16s %13.2fx %18s" % (
            n, cell("python"), cell("BM_RoundModule"),
            med["python"] / med["BM_RoundModule"], cell("BM_RoundHashedList"),
            med["BM_RoundModule"] / med["BM_RoundHashedList"],
            cell("BM_RoundWalkedList")))


if __name__ == "__main__":
    main()
