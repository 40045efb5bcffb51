#!/usr/bin/env bash
# Builds the libraries, velmora-cli and their tests (not the desktop program)
# under AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs them. Any sanitizer report aborts the process that makes it, so the
# test fails. Run by test.sh after the normal build.
#
# UBSan's float-divide-by-zero check stays off (it is not part of
# "undefined"): the solver divides by zero on purpose and reads the x87 flags.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tree="$root/build-asan"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS"

cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_DESKTOP=OFF \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
echo "Building into build-asan/ (log: build-asan/build.log)"
if ! cmake --build "$tree" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$tree/build.log" 2>&1; then
    echo "The build failed; the last 40 lines of build-asan/build.log:" >&2
    tail -n 40 "$tree/build.log" >&2
    exit 1
fi

# A distinct exit code makes a sanitizer abort stand out from the programs'
# own statuses 1 and 2; child processes (velmora-cli) inherit the options.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# The drawn-case checks of the study engine prove its envelope and its
# estimates in build/; here, where every case costs many times more, a
# smaller draw looks for memory faults on the same paths.
export VELMORA_ENVELOPE_CASES=600 VELMORA_ESTIMATE_CASES=12 VELMORA_BENT_CASES=24 VELMORA_SCALE_CASES=20000
# The packaging checks (label packaging) look at the install, not at memory: build/ runs them.
ctest --test-dir "$tree" --output-on-failure -j"$(nproc)" --label-exclude packaging
