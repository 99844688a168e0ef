#!/bin/sh
# Runs a Windows program of the cross build under Wine: the emulator of the
# Windows build. The compiler's runtime DLLs (C++ library, GCC support, POSIX
# threads) are found through WINEPATH; the build's own DLLs lie beside the
# programs. Without a WINEPREFIX the prefix is "wine" in the build folder
# (the programs are in its bin folder).
set -e
compiler=x86_64-w64-mingw32-g++-posix
runtime=$(dirname "$("$compiler" -print-file-name=libstdc++-6.dll)")
threads=$(dirname "$("$compiler" -print-file-name=libwinpthread-1.dll)")
export WINEPATH="$runtime;$threads"
export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "$1")/.." && pwd)/wine}"
# No debug channels, no browser or .NET installers, no desktop menu entries.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
exec "$wine" "$@"
