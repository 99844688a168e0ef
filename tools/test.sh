#!/usr/bin/env bash
# Checks the formatting, runs the whole suite (client modules built against the
# installed package and with add_subdirectory included) in a normal build and
# in an AddressSanitizer + UndefinedBehaviorSanitizer build (leaks fail the
# run), both optimised, then fuzzes the xdata store briefly in a clang build,
# then builds for Windows and runs the suite under Wine (tools/test-windows.sh,
# which runs that part alone).
# A line per stage with its time; a stage's own output only when it fails.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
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

# The fuzzer replays the saved corpus, then tries new inputs for a few seconds;
# new inputs go to a scratch folder, the saved corpus is only read.
cadutil_build fuzz --target xdata_fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCADUTIL_FUZZ=ON -DCADUTIL_BENCH=OFF
fuzz_started=$SECONDS
xdata_fuzz="$CADUTIL_ROOT/build/fuzz/tests/xdata/xdata_fuzz"
xdata_corpus="$CADUTIL_ROOT/tests/xdata/fuzz_corpus"
fuzz_log="$CADUTIL_ROOT/build/fuzz/fuzz.log"
fuzz_scratch=$(mktemp -d)
trap 'rm -rf "$fuzz_scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1
cadutil_quietly "$fuzz_log" "$xdata_fuzz" "$xdata_corpus"/*
cadutil_quietly "$fuzz_log" "$xdata_fuzz" -max_total_time=5 -seed=1 "$fuzz_scratch" "$xdata_corpus"
unset ASAN_OPTIONS
fuzz_runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$fuzz_log")
echo "fuzz: passed: $(find "$xdata_corpus" -type f | wc -l) saved inputs replayed, then" \
    "${fuzz_runs:-?} new runs without a failure ($(cadutil_since $fuzz_started))"

"$CADUTIL_ROOT/tools/test-windows.sh"

echo "all passed ($(cadutil_since $started))"
