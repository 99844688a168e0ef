#!/usr/bin/env bash
# Builds the module and runs the demo: the host loads the module, a client
# works with it, the host unloads it. The build says one line (its output only
# when it fails), then the demo speaks; it saves its office documents in
# build/release/demo.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_install_packages
echo "building the module and the demo in build/release ..."
cadutil_build release --target cadutil_demo -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$CADUTIL_ROOT/build/release/tools/demo/cadutil_demo"
