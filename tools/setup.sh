# Shared by the demo and test commands: installs the Debian packages the build
# needs when any is missing, and knows where the builds go.
# Sourced, not run.

CADUTIL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CADUTIL_PACKAGES=(cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev clang-format)
CADUTIL_JOBS=$(nproc 2>/dev/null || echo 2)

cadutil_install_packages() {
    local missing=()
    for package in "${CADUTIL_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# cadutil_build <folder> <cmake options...>: configures and builds one tree.
cadutil_build() {
    local folder=$1
    shift
    cmake -S "$CADUTIL_ROOT" -B "$CADUTIL_ROOT/build/$folder" "$@" >/dev/null
    cmake --build "$CADUTIL_ROOT/build/$folder" -j "$CADUTIL_JOBS"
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
