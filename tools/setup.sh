# Shared by the demo and test commands: installs the Debian packages the build
# needs when any is missing, knows where the builds go, and runs steps quietly:
# a line per step with its time, a step's own output only when it fails.
# Sourced, not run.

CADUTIL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CADUTIL_PACKAGES=(cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev clang-format)
# The Windows build: the cross compiler (POSIX threads variant), GoogleTest's
# sources to build for it, and Wine to run its tests, with its preloader:
# without it Wine now and then cannot reserve the memory a Windows program
# needs and ends the program at once, without a word. Wine creates windows
# only on a display, so the stage runs a virtual one (xvfb). widl compiles the
# word processor's type library, against Wine's declarations of the system's
# interfaces (libwine-dev) and Wine's stdole2.tlb (wine64).
CADUTIL_PACKAGES+=(mingw-w64 g++-mingw-w64-x86-64-posix googletest wine64 wine64-preloader xvfb)
CADUTIL_PACKAGES+=(mingw-w64-tools libwine-dev)
# The independent reader that the tests check drawing files with.
CADUTIL_PACKAGES+=(python3-ezdxf)
# The word processor's and spreadsheet's file formats (Linux build), and the
# readers no one here wrote that the tests check the saved files with.
CADUTIL_PACKAGES+=(pkg-config libzip-dev libpugixml-dev libxlsxwriter-dev python3-docx python3-openpyxl)
# Installed without their recommended packages, which would add hundreds of
# megabytes: the office suite that converts the saved documents headless (to
# PDF, to CSV, to a picture for the README), the PDF tools, and a font for
# the PDF (the suite needs one font; this one names it).
CADUTIL_LEAN_PACKAGES=(libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils fonts-dejavu-core)
# CADUTIL_JOBS may be set to share the machine with other builds.
CADUTIL_JOBS=${CADUTIL_JOBS:-$(nproc 2>/dev/null || echo 2)}

# cadutil_missing <package...>: the packages named that are not installed.
cadutil_missing() {
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            echo "$package"
    done
}

cadutil_install_packages() {
    local missing lean
    mapfile -t missing < <(cadutil_missing "${CADUTIL_PACKAGES[@]}")
    mapfile -t lean < <(cadutil_missing "${CADUTIL_LEAN_PACKAGES[@]}")
    [ ${#missing[@]} -eq 0 ] && [ ${#lean[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    local started=$SECONDS log="$CADUTIL_ROOT/build/logs/install.log"
    local install=(env DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq)
    echo "installing: ${missing[*]} ${lean[*]}"
    cadutil_quietly "$log" $sudo apt-get update -qq
    [ ${#missing[@]} -eq 0 ] || cadutil_quietly "$log" "${install[@]}" "${missing[@]}"
    [ ${#lean[@]} -eq 0 ] || cadutil_quietly "$log" "${install[@]}" --no-install-recommends "${lean[@]}"
    echo "installed ($(cadutil_since $started))"
}

# cadutil_usage <script> [argument...]: with --help (or -h), prints what the
# script does (its opening comment) and exits; any other argument is refused.
cadutil_usage() {
    local script=$1
    shift
    for arg in "$@"; do
        case "$arg" in
        -h | --help)
            sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$script" | sed '/^#!/d'
            exit 0
            ;;
        *)
            echo "$(basename "$script"): unknown argument $arg (--help says what it does)" >&2
            exit 2
            ;;
        esac
    done
}

# cadutil_since <start>: the time since start (a value of SECONDS), e.g. "1 min 5 s".
cadutil_since() {
    local seconds=$((SECONDS - $1))
    if [ $seconds -ge 60 ]; then
        echo "$((seconds / 60)) min $((seconds % 60)) s"
    else
        echo "$seconds s"
    fi
}

# cadutil_quietly <log> <command...>: runs the command with its output in log,
# and shows that output when the command fails.
cadutil_quietly() {
    local log=$1
    shift
    mkdir -p "$(dirname "$log")"
    if ! "$@" >"$log" 2>&1; then
        cat "$log"
        echo "FAILED: $* (output kept in $log)"
        return 1
    fi
}

# cadutil_build <folder> [--target <target>]... <cmake options...>: configures
# and builds one tree (everything, or the targets named), and says so in one
# line.
cadutil_build() {
    local folder=$1
    shift
    local targets=()
    while [ "${1:-}" = "--target" ]; do
        targets+=(--target "$2")
        shift 2
    done
    local tree="$CADUTIL_ROOT/build/$folder" started=$SECONDS
    mkdir -p "$tree"
    cadutil_quietly "$tree/configure.log" cmake -S "$CADUTIL_ROOT" -B "$tree" "$@" || return 1
    cadutil_quietly "$tree/build.log" cmake --build "$tree" -j "$CADUTIL_JOBS" "${targets[@]}" || return 1
    echo "$folder: built ($(cadutil_since $started))"
}

# cadutil_ctest <folder> [ctest options...]: runs a tree's tests and prints
# ctest's summary; when any fails, the output of the failed ones and their list.
cadutil_ctest() {
    local folder=$1
    shift
    local tree="$CADUTIL_ROOT/build/$folder" started=$SECONDS
    local log="$tree/ctest.log"
    if ! ctest --test-dir "$tree" --output-on-failure -j "$CADUTIL_JOBS" "$@" >"$log" 2>&1; then
        grep -v -E "^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed )" "$log"
        echo "$folder: tests FAILED (output kept in $log)"
        return 1
    fi
    echo "$folder: $(grep -E "tests passed" "$log") ($(cadutil_since $started))"
}

# cadutil_check_format: fails, naming the files, when a tracked source is not
# formatted as the root .clang-format says.
cadutil_check_format() {
    local unformatted
    unformatted=$(cd "$CADUTIL_ROOT" && git ls-files -z '*.h' '*.cpp' |
        xargs -0 clang-format --dry-run 2>&1 |
        sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
    [ -z "$unformatted" ] && return 0
    echo "not formatted (clang-format -i fixes them):"
    echo "$unformatted"
    return 1
}
