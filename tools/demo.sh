#!/usr/bin/env bash
# Builds the module and runs the demo: the host loads the module, a client
# works with it, the host unloads it.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_install_packages
build="$CADUTIL_ROOT/build/release"
cmake -S "$CADUTIL_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$CADUTIL_JOBS" --target cadutil_demo >/dev/null
"$build/tools/demo/cadutil_demo"
