#!/usr/bin/env bash
# Installs what is missing (the test tools too), builds every target into
# build/ with -Werror and runs every test. Then the library and CLI tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),
# and each libFuzzer target for a few seconds (build-fuzz/;
# VELMORA_FUZZ_SECONDS, default 10). Every step runs; the exit status is
# non-zero when any of them failed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test

status=0
step() {
    local name=$1 start=$SECONDS
    shift
    echo "=== $name"
    if "$@"; then
        echo "=== $name: passed in $((SECONDS - start)) s"
    else
        echo "=== $name: FAILED after $((SECONDS - start)) s" >&2
        status=1
    fi
}
step "tests (build/)" ctest --test-dir build --output-on-failure -j"$(nproc)"
step "tests under ASan and UBSan (build-asan/)" scripts/sanitize.sh
step "fuzzing (build-fuzz/)" fuzz/run.sh "${VELMORA_FUZZ_SECONDS:-10}"
exit "$status"
