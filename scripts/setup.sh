#!/usr/bin/env bash
# Installs the Debian packages that are missing and builds Velmora into build/.
#   scripts/setup.sh          what ./run.sh needs: scripts/packages-run.txt, then
#                             the programs and the Python module (what
#                             `cmake --install build` installs); nothing is
#                             rebuilt when no file of the source tree changed
#                             since the last successful build
#   scripts/setup.sh --test   what ./test.sh needs: scripts/packages-test.txt as
#                             well, clang's sanitizer and fuzzer runtime, and
#                             every target with the tests, benchmarks and -Werror
# The build's output goes to build/build.log; when the build fails its last 40
# lines are printed and the exit status is 1. Messages go to stderr.
# CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (default: every core).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
mode=run
case "${1:-}" in
    "") ;;
    --test) mode=test ;;
    *) echo "usage: scripts/setup.sh [--test]" >&2; exit 2 ;;
esac

say() { echo "$*" >&2; }

# Prints the last 40 lines of a log and ends the script.
fail_with_log() {
    say "$1; the last 40 lines of $2:"
    tail -n 40 "$2" >&2
    exit 1
}

package_lists() {
    echo "$root/scripts/packages-run.txt"
    if [[ "$mode" == test ]]; then echo "$root/scripts/packages-test.txt"; fi
}

# The packages of the lists that are not installed, one a line.
missing_packages() {
    local wanted
    wanted="$(package_lists | xargs cat | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)"
    [[ -z "$wanted" ]] && return 0
    # shellcheck disable=SC2086
    comm -23 <(echo "$wanted") \
        <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' $wanted 2>/dev/null |
            awk '$2 == "ii" { print $1 }' | sort -u)
}

apt_install() {
    local sudo=()
    if [[ "$(id -u)" -ne 0 ]]; then sudo=(sudo); fi
    mkdir -p "$build"
    local log="$build/apt.log"
    say "Installing $# Debian packages: $* (log: build/apt.log)"
    {
        "${sudo[@]}" apt-get update -q &&
            DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "$@"
    } >"$log" 2>&1 || fail_with_log "apt-get failed" "$log"
}

# Whether the installed clang can link a fuzzer with the sanitizers.
clang_runtime_works() {
    local dir
    dir="$(mktemp -d)"
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$dir/f.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$dir/f.cpp" -o "$dir/f" >/dev/null 2>&1
    local status=$?
    rm -rf "$dir"
    return "$status"
}

# The Debian package that holds the compiler-rt runtime of the installed
# clang (its major version from `clang -dumpversion`).
clang_runtime_package() {
    local major candidate
    major="$(clang -dumpversion | cut -d. -f1)"
    for candidate in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
        if apt-cache show "$candidate" >/dev/null 2>&1; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

install_packages() {
    local missing
    mapfile -t missing < <(missing_packages)
    if ((${#missing[@]})); then apt_install "${missing[@]}"; fi
    if [[ "$mode" == test ]] && ! clang_runtime_works; then
        local runtime
        runtime="$(clang_runtime_package)" ||
            { say "No Debian package found with the sanitizer runtime of clang $(clang -dumpversion)"; exit 1; }
        apt_install "$runtime"
    fi
}

# A fingerprint of the source tree: the name, size and time of change of
# every file below the top-level folders (build trees and .git left out) and
# of the top-level CMakeLists.txt.
source_fingerprint() {
    (cd "$root" && find . -mindepth 2 \( -path './build*' -o -path './.git' \) -prune -o -type f \
        -printf '%p %s %T@\n' | LC_ALL=C sort; stat -c '%n %s %Y' CMakeLists.txt) | md5sum
}

# Whether build/ holds a whole build system: the last configure there ran to
# its end (a configure that stops at an error writes no Makefile). Once it
# does, `cmake --build` runs CMake again by itself whenever a CMake file
# changed, and on the next build again if that run failed.
build_system_complete() {
    [[ -f "$build/Makefile" && -f "$build/CMakeFiles/Makefile.cmake" ]]
}

# The one command that starts the build anew, from the current folder.
clean_start_command() {
    local script=./run.sh
    [[ "$mode" == test ]] && script=./test.sh
    if [[ "$(pwd -P)" == "$root" ]]; then
        echo "rm -rf build && $script"
    else
        echo "rm -rf '$build' && '$root/${script#./}'"
    fi
}

build_project() {
    local log="$build/build.log" stamp="$build/source-stamp.txt" fingerprint
    fingerprint="$(source_fingerprint)"
    if [[ "$mode" == run && -f "$stamp" && "$(cat "$stamp")" == "$fingerprint" ]] && build_system_complete; then
        return 0
    fi
    mkdir -p "$build"
    rm -f "$stamp"
    say "Building Velmora into build/ (log: build/build.log)"
    local configure=(cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release)
    if [[ "$mode" == test ]]; then
        configure+=(-DBUILD_TESTING=ON -DVELMORA_WERROR=ON -DVELMORA_BENCH=ON)
    elif [[ ! -f "$build/CMakeCache.txt" ]]; then
        configure+=(-DBUILD_TESTING=OFF)
    elif build_system_complete; then
        configure=()
    fi
    {
        if ((${#configure[@]})); then "${configure[@]}"; fi &&
            cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
    } >"$log" 2>&1 || {
        say "The build failed; the last 40 lines of $log:"
        tail -n 40 "$log" >&2
        say "Once the cause is mended, the next run builds again. To start the build clean: $(clean_start_command)"
        exit 1
    }
    echo "$fingerprint" >"$stamp"
}

install_packages
build_project
