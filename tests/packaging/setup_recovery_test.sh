#!/usr/bin/env bash
# scripts/setup.sh on a small project beside a copy of it: a configure that
# fails (a CMake package it needs is missing) ends with the one command that
# starts clean, and the next run, once the package is there, configures and
# builds by itself; a CMake file changed later is configured again, and so is
# one that breaks the configure of a finished build and is then mended.
#   setup_recovery_test.sh SETUP_SH SCRATCH_DIR
set -euo pipefail
setup=$1 scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/project/scripts" "$scratch/project/cmake" "$scratch/prefix"
project="$scratch/project"
cp "$setup" "$project/scripts/setup.sh"
echo cmake >"$project/scripts/packages-run.txt"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(recovery CXX)
find_package(RecoveryNeed CONFIG REQUIRED)
add_executable(greeting greeting.cpp)
CMAKE
printf '#include <cstdio>\nint main() { std::puts(GREETING); }\n' >"$project/greeting.cpp"
echo 'add_compile_definitions(GREETING="first")' >"$project/cmake/greeting.cmake"
# The package is found below CMAKE_PREFIX_PATH once it is "installed".
export CMAKE_PREFIX_PATH="$scratch/prefix" CMAKE_BUILD_PARALLEL_LEVEL=2
install_package() {
    mkdir -p "$scratch/prefix/lib/cmake/RecoveryNeed"
    echo "include(\"$project/cmake/greeting.cmake\")" >"$scratch/prefix/lib/cmake/RecoveryNeed/RecoveryNeedConfig.cmake"
}

# Runs setup.sh from the project's root; its status, and its messages in $scratch/said.
run_setup() {
    local status=0
    (cd "$project" && scripts/setup.sh) 2>"$scratch/said" || status=$?
    return "$status"
}
greets() { [[ "$("$project/build/greeting")" == "$1" ]] || fail "the program does not print $1"; }

# 1. The package is missing: the configure fails, the message names the clean start.
if run_setup; then fail "setup.sh passed without the package"; fi
grep -q 'RecoveryNeed' "$scratch/said" || fail "the failure does not show the configure's error: $(cat "$scratch/said")"
grep -qF 'To start the build clean: rm -rf build && ./run.sh' "$scratch/said" ||
    fail "the failure does not name the command that starts clean: $(cat "$scratch/said")"
[[ -f "$project/build/CMakeCache.txt" ]] || fail "the failed configure left no CMakeCache.txt (the case this test is about)"
# 2. The package is back: the next run configures again and builds.
install_package
run_setup || fail "setup.sh did not recover once the package was there: $(cat "$scratch/said")"
greets first
# 3. A CMake file changes: CMake's own check configures again.
sleep 1
echo 'add_compile_definitions(GREETING="second")' >"$project/cmake/greeting.cmake"
run_setup || fail "setup.sh failed after a CMake file changed: $(cat "$scratch/said")"
greets second
# 4. A finished build whose CMake file then breaks, and is mended.
sleep 1
echo 'message(FATAL_ERROR "broken on purpose")' >"$project/cmake/greeting.cmake"
if run_setup; then fail "setup.sh passed with a broken CMake file"; fi
grep -q 'broken on purpose' "$scratch/said" || fail "the failure does not show the CMake error: $(cat "$scratch/said")"
sleep 1
echo 'add_compile_definitions(GREETING="third")' >"$project/cmake/greeting.cmake"
run_setup || fail "setup.sh did not recover once the CMake file was mended: $(cat "$scratch/said")"
greets third
# 5. Nothing changed: nothing is built, nothing is said.
run_setup || fail "setup.sh failed with nothing changed"
[[ ! -s "$scratch/said" ]] || fail "setup.sh with nothing changed says: $(cat "$scratch/said")"
echo "setup.sh recovered from a missing package and a broken CMake file"
