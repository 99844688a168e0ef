#!/usr/bin/env bash
# Runs the whole suite in a normal build and in an AddressSanitizer +
# UndefinedBehaviorSanitizer build (leaks fail the run), then builds and runs a
# client module against the installed package.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_install_packages

echo "== normal build"
cadutil_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$CADUTIL_ROOT/build/release" --output-on-failure -j "$CADUTIL_JOBS"

echo "== sanitizer build"
cadutil_build asan -DCMAKE_BUILD_TYPE=Debug -DCADUTIL_SANITIZE=ON -DCADUTIL_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$CADUTIL_ROOT/build/asan" --output-on-failure -j "$CADUTIL_JOBS"

echo "== client module against the installed package"
install_dir="$CADUTIL_ROOT/build/install"
rm -rf "$install_dir"
cmake --install "$CADUTIL_ROOT/build/release" --prefix "$install_dir" >/dev/null
cmake -S "$CADUTIL_ROOT/tests/consumer" -B "$CADUTIL_ROOT/build/consumer" \
    -DCMAKE_PREFIX_PATH="$install_dir" >/dev/null
cmake --build "$CADUTIL_ROOT/build/consumer" -j "$CADUTIL_JOBS"
"$CADUTIL_ROOT/build/consumer/client_module_check"

echo "== all passed"
