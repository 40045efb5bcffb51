#!/usr/bin/env bash
# scripts/package_closure.py with one package left out of a copy of the
# lists: it fails and names that package, the list to add it to and a file
# that needs it. The cases are the two packages a brand-new Debian lacked:
# libqt6opengl6-dev (Qt Charts' CMake configuration needs Qt6OpenGL's) and
# file (cpack's Debian generator runs it).
#   package_closure_test.sh CHECKER BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -euo pipefail
checker=$1 build=$2 source=$3 scratch=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$scratch"
mkdir -p "$scratch"

# package | list it is taken from | a file that needs it
cases=(
    "libqt6opengl6-dev|packages-run.txt|/usr/lib/x86_64-linux-gnu/cmake/Qt6OpenGL/Qt6OpenGLConfig.cmake (read by the configure)"
    "file|packages-test.txt|/usr/bin/file (the tests run file)"
)
for c in "${cases[@]}"; do
    IFS='|' read -r package list needs <<<"$c"
    cp "$source/scripts/packages-run.txt" "$source/scripts/packages-test.txt" "$scratch/"
    grep -qx "$package" "$scratch/$list" || fail "$package is not in $list"
    grep -vx "$package" "$source/scripts/$list" >"$scratch/$list"
    status=0
    /usr/bin/python3 "$checker" --build "$build" --source "$source" --run-list "$scratch/packages-run.txt" \
        --test-list "$scratch/packages-test.txt" 2>"$scratch/said" || status=$?
    [[ $status == 1 ]] || fail "without $package the check exits with $status: $(cat "$scratch/said")"
    grep -qF "add $package to $scratch/$list: it holds" "$scratch/said" ||
        fail "without $package the check does not say to add it to $list: $(cat "$scratch/said")"
    grep -qF "$needs" "$scratch/said" || fail "without $package the check does not name $needs: $(cat "$scratch/said")"
    echo "without $package: $(grep -c FAIL "$scratch/said") faults, among them: add $package to $list"
done
