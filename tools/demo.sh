#!/usr/bin/env bash
# tools/demo.sh [--help]
# Installs the Debian packages the build needs when any is missing (with
# apt-get, as root or through sudo; about 7 GB of disk with the builds),
# builds the module, the demo and cadutil-xdata in build/release and runs the
# demo: the host loads the module, a client works with it, the host unloads
# it. The build says one line (its output only when it fails), then the demo
# speaks, each step saying what it shows; it saves its office documents and
# its drawing (drawing.dxf, which cadutil-xdata then lists and checks) in
# build/release/demo.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_usage "$0" "$@"
cadutil_install_packages
echo "building the module, the demo and cadutil-xdata in build/release ..."
cadutil_build release --target cadutil_demo --target cadutil-xdata -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$CADUTIL_ROOT/build/release/tools/demo/cadutil_demo"
xdata="$CADUTIL_ROOT/build/release/tools/cadutil-xdata/cadutil-xdata"
cd "$CADUTIL_ROOT/build/release/demo"
echo
echo "\$ cadutil-xdata --app APP drawing.dxf"
"$xdata" --app APP drawing.dxf
echo "\$ cadutil-xdata --check drawing.dxf"
"$xdata" --check drawing.dxf
