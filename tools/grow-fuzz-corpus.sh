#!/usr/bin/env bash
# Grows the saved fuzz corpus of the xdata store: fuzzes for the seconds given
# (120 by default) from the saved inputs, then keeps the smallest set of the
# old and new inputs that reaches all their coverage (libFuzzer's merge) as
# tests/xdata/fuzz_corpus. Commit the result.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
seconds=${1:-120}
cadutil_build fuzz --target xdata_fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCADUTIL_FUZZ=ON -DCADUTIL_BENCH=OFF
xdata_fuzz="$CADUTIL_ROOT/build/fuzz/tests/xdata/xdata_fuzz"
corpus="$CADUTIL_ROOT/tests/xdata/fuzz_corpus"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/new" "$scratch/merged"
ASAN_OPTIONS=detect_leaks=1 "$xdata_fuzz" -max_total_time="$seconds" "$scratch/new" "$corpus" \
    >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
ASAN_OPTIONS=detect_leaks=1 "$xdata_fuzz" -merge=1 "$scratch/merged" "$corpus" "$scratch/new" \
    >>"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
rm -rf "$corpus"
mv "$scratch/merged" "$corpus"
echo "saved corpus: $(find "$corpus" -type f | wc -l) inputs"
