#!/usr/bin/env bash
# Checks the formatting, runs the whole suite (client modules built against the
# installed package and with add_subdirectory included) in a normal build and
# in an AddressSanitizer + UndefinedBehaviorSanitizer build (leaks fail the
# run), then fuzzes the xdata store briefly in a clang build.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_install_packages

echo "== formatting (.clang-format)"
cadutil_check_format

echo "== normal build"
cadutil_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$CADUTIL_ROOT/build/release" --output-on-failure -j "$CADUTIL_JOBS"

echo "== sanitizer build"
cadutil_build asan -DCMAKE_BUILD_TYPE=Debug -DCADUTIL_SANITIZE=ON -DCADUTIL_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$CADUTIL_ROOT/build/asan" --output-on-failure -j "$CADUTIL_JOBS"

echo "== fuzzing the xdata store (clang, libFuzzer): saved corpus, then a few seconds"
cmake -S "$CADUTIL_ROOT" -B "$CADUTIL_ROOT/build/fuzz" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ -DCADUTIL_FUZZ=ON -DCADUTIL_BENCH=OFF >/dev/null
cmake --build "$CADUTIL_ROOT/build/fuzz" --target xdata_fuzz -j "$CADUTIL_JOBS"
xdata_fuzz="$CADUTIL_ROOT/build/fuzz/tests/xdata/xdata_fuzz"
xdata_corpus="$CADUTIL_ROOT/tests/xdata/fuzz_corpus"
fuzz_scratch=$(mktemp -d)
# Runs the fuzzer with the arguments given; its whole report is shown when it
# fails.
run_xdata_fuzz() {
    if ! ASAN_OPTIONS=detect_leaks=1 "$xdata_fuzz" "$@" >"$fuzz_scratch/log" 2>&1; then
        cat "$fuzz_scratch/log"
        return 1
    fi
}
run_xdata_fuzz "$xdata_corpus"/*
echo "replayed $(find "$xdata_corpus" -type f | wc -l) saved inputs"
# New inputs go to a scratch folder; the saved corpus is only read.
mkdir "$fuzz_scratch/new"
run_xdata_fuzz -max_total_time=5 -seed=1 "$fuzz_scratch/new" "$xdata_corpus"
tail -n 1 "$fuzz_scratch/log"
rm -rf "$fuzz_scratch"

echo "== all passed"
