#!/usr/bin/env bash
# Builds the module and runs the demo: the host loads the module, a client
# works with it, the host unloads it.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_install_packages
cadutil_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
"$CADUTIL_ROOT/build/release/tools/demo/cadutil_demo"
