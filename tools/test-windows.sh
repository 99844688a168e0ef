#!/usr/bin/env bash
# tools/test-windows.sh [--help]
# Installs the Debian packages the build needs when any is missing (with
# apt-get, as root or through sudo), builds the module, its stand-ins and its
# tests for 64-bit Windows with mingw-w64 in build/windows and runs the whole
# suite under Wine, the client built against the install included. Run alone,
# or as the last stage of tools/test.sh. A line per step with its time; a
# step's own output only when it fails.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cadutil_usage "$0" "$@"
cadutil_install_packages

started=$SECONDS
build="$CADUTIL_ROOT/build/windows"

# A prefix of the build's own, quiet, with nothing that wants a display or a
# download (no browser or .NET installers, no desktop menu entries).
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# One persistent server serves the build's test discovery and the whole test
# run, and is stopped at the end. A fresh prefix starts background services on
# its first program, which can hold that program's output open for seconds; a
# throw-away program takes that start.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true  # a server left from an earlier run of the prefix
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
cadutil_quietly "$build/wine.log" "$CADUTIL_ROOT/tools/wine-run.sh" cmd /c exit
echo "windows: Wine ready ($(cadutil_since $started))"

cadutil_build windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$CADUTIL_ROOT/cmake/mingw-w64-x86_64.cmake"
# A test that hangs under Wine fails instead of holding the run.
cadutil_ctest windows --timeout 120
skipped=$(grep -cE '^\s+[0-9]+ - .*\(Skipped\)$' "$build/ctest.log" || true)
echo "windows: $skipped of them skipped, each with its reason (listed in $build/ctest.log);" \
    "stage passed ($(cadutil_since $started))"
