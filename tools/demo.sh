#!/usr/bin/env bash
# Builds the module and runs the demo: the host loads the module, a client
# works with it, the host unloads it. The build says one line (its output only
# when it fails), then the demo speaks; it saves its office documents and its
# drawing (drawing.dxf, which cadutil-xdata then lists and checks) in
# build/release/demo.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_install_packages
echo "building the module, the demo and cadutil-xdata in build/release ..."
cadutil_build release --target cadutil_demo -DCMAKE_BUILD_TYPE=RelWithDebInfo
cadutil_build release --target cadutil-xdata -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$CADUTIL_ROOT/build/release/tools/demo/cadutil_demo"
xdata="$CADUTIL_ROOT/build/release/tools/cadutil-xdata/cadutil-xdata"
cd "$CADUTIL_ROOT/build/release/demo"
echo
echo "\$ cadutil-xdata --app APP drawing.dxf"
"$xdata" --app APP drawing.dxf
echo "\$ cadutil-xdata --check drawing.dxf"
"$xdata" --check drawing.dxf
