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

# A prefix of the build's own, quiet, with nothing that wants a download (no
# browser or .NET installers, no desktop menu entries).
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# Wine creates windows only on a display: the stage runs a virtual one of its
# own, on a display number Xvfb picks free and writes to the file once it
# listens, and stops it by its process id at the end.
mkdir -p "$build"
display_number="$build/xvfb.display"
: >"$display_number"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$display_number" >"$build/xvfb.log" 2>&1 &
xvfb=$!
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
stop_windows_stage() {
    "$wineserver" -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
}
trap stop_windows_stage EXIT
for _ in $(seq 100); do
    [ -s "$display_number" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$display_number" ]; then
    cat "$build/xvfb.log"
    echo "FAILED: Xvfb did not start (output kept in $build/xvfb.log)"
    exit 1
fi
export DISPLAY=":$(cat "$display_number")"

# The prefix's windows go on a virtual desktop of their own. Without a window
# manager on the display, Wine waits two seconds for each top-level window it
# hides or destroys there; inside the desktop it waits for none.
mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true  # a server left from an earlier run of the prefix
"$wineserver" -w
"$wineserver" -p
wine_reg() { cadutil_quietly "$build/wine.log" "$CADUTIL_ROOT/tools/wine-run.sh" reg "$@"; }
wine_reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
wine_reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f

# One persistent server then serves the build's test discovery and the whole
# test run. A process that Wine starts for a program (the desktop's, the
# services) takes the program's standard error along, and ctest reads a test's
# output until every holder has let go: a test whose program started the
# desktop waited for it to close, a second after the program or minutes later
# where the cases that followed kept it open. So the set-up's processes end,
# and the desktop starts first, with a log of its own that the services take
# too, and stays up until the server stops.
"$wineserver" -k
"$wineserver" -w
"$wineserver" -p
"$CADUTIL_ROOT/tools/wine-run.sh" explorer /desktop=Default,1024x768 \
    </dev/null >"$build/desktop.log" 2>&1 &
echo "windows: Wine ready ($(cadutil_since $started))"

cadutil_build windows -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCADUTIL_TESTS_QUICK_BUILD=ON \
    -DCMAKE_TOOLCHAIN_FILE="$CADUTIL_ROOT/cmake/mingw-w64-x86_64.cmake"
# A test that hangs under Wine fails instead of holding the run.
cadutil_ctest windows --timeout 120
skipped=$(grep -cE '^\s+[0-9]+ - .*\(Skipped\)$' "$build/ctest.log" || true)
echo "windows: $skipped of them skipped, each with its reason (listed in $build/ctest.log);" \
    "stage passed ($(cadutil_since $started))"
