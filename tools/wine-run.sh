#!/bin/sh
# Runs a Windows program of the cross build under Wine: the emulator of the
# Windows build. The compiler's runtime DLLs (C++ library, GCC support, POSIX
# threads) are found through WINEPATH; the build's own DLLs lie beside the
# programs. Without a WINEPREFIX the prefix is "wine" in the build folder
# (the programs are in its bin folder).
#   wine-run.sh [--only-path FOLDER] PROGRAM [ARGUMENTS...]
# --only-path puts FOLDER alone on Wine's path instead, as on a machine
# without the compiler.
set -e
if [ "$1" = "--only-path" ]; then
    export WINEPATH="$2"
    shift 2
else
    compiler=x86_64-w64-mingw32-g++-posix
    runtime=$(dirname "$("$compiler" -print-file-name=libstdc++-6.dll)")
    threads=$(dirname "$("$compiler" -print-file-name=libwinpthread-1.dll)")
    export WINEPATH="$runtime;$threads"
fi
export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "$1")/.." && pwd)/wine}"
# No debug channels, no browser or .NET installers, no desktop menu entries.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
exec "$wine" "$@"
