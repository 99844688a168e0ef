"""Runs a Google Benchmark program from the scripts beside the benchmarks."""

import json
import subprocess
import sys


def entries(bench, names, arg, seconds, env=None):
    """The JSON entry of each named benchmark at arg, by name, from one run of
    each, the program run with env (None for this one's); exits on a failed
    one."""
    pattern = "^(%s)/%d(/|$)" % ("|".join(names), arg)
    out = subprocess.run(
        [bench, "--benchmark_filter=" + pattern, "--benchmark_format=json",
         "--benchmark_min_time=%g" % seconds],
        check=True, capture_output=True, text=True, env=env).stdout
    result = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("error_occurred"):
            sys.exit("%s: %s" % (entry["name"], entry.get("error_message")))
        result[entry["name"].split("/")[0]] = entry
    return result


def run(bench, names, arg, seconds):
    """Mean real time per iteration of each named benchmark at arg, in the
    benchmark's own unit, from one run of each; exits on a failed one."""
    return {name: entry["real_time"]
            for name, entry in entries(bench, names, arg, seconds).items()}
