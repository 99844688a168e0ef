#!/usr/bin/env bash
# tools/test.sh [--help]
# Installs the Debian packages the build and the tests need when any is
# missing (with apt-get, as root or through sudo; about 7 GB of disk with the
# builds), checks the formatting, runs the whole suite (client modules built
# against the installed package and with add_subdirectory included) in a
# normal build and in an AddressSanitizer + UndefinedBehaviorSanitizer build
# (leaks fail the run), both optimised, then fuzzes the xdata store and the
# drawing reader briefly in a clang build, then builds for Windows and runs the
# suite under Wine (tools/test-windows.sh, which runs that part alone). The
# builds go to build/release, build/asan, build/fuzz and build/windows.
# A line per stage with its time; a stage's own output only when it fails.
# CADUTIL_JOBS sets how many compilers run at once (all cores by default).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_usage "$0" "$@"
started=$SECONDS
cadutil_install_packages

format_started=$SECONDS
cadutil_check_format
echo "format: every source as .clang-format says ($(cadutil_since $format_started))"

cadutil_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cadutil_ctest release

cadutil_build asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCADUTIL_SANITIZE=ON -DCADUTIL_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    cadutil_ctest asan

# Each fuzzer replays its saved corpus, then tries new inputs for a few
# seconds; new inputs go to a scratch folder, the saved corpus is only read.
cadutil_build fuzz --target cadutil_fuzz_targets -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCADUTIL_FUZZ=ON -DCADUTIL_BENCH=OFF
fuzz_scratch=$(mktemp -d)
trap 'rm -rf "$fuzz_scratch"' EXIT

# cadutil_fuzz <name> <program> <corpus>: replays, then fuzzes for 5 s.
cadutil_fuzz() {
    local name=$1 program=$2 corpus=$3 started=$SECONDS
    local log="$CADUTIL_ROOT/build/fuzz/$name.log"
    mkdir -p "$fuzz_scratch/$name"
    ASAN_OPTIONS=detect_leaks=1 cadutil_quietly "$log" "$program" "$corpus"/*
    ASAN_OPTIONS=detect_leaks=1 cadutil_quietly "$log" "$program" -max_total_time=5 -seed=1 \
        "$fuzz_scratch/$name" "$corpus"
    local runs
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")
    echo "fuzz $name: passed: $(find "$corpus" -type f | wc -l) saved inputs replayed, then" \
        "${runs:-?} new runs without a failure ($(cadutil_since $started))"
}
cadutil_fuzz xdata "$CADUTIL_ROOT/build/fuzz/tests/xdata/xdata_fuzz" "$CADUTIL_ROOT/tests/xdata/fuzz_corpus"
cadutil_fuzz dxf "$CADUTIL_ROOT/build/fuzz/tests/platform/host/dxf_fuzz" \
    "$CADUTIL_ROOT/tests/platform/host/dxf_fuzz_corpus"

"$CADUTIL_ROOT/tools/test-windows.sh"

echo "all passed ($(cadutil_since $started))"
