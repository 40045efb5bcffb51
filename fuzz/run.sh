#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (clang++, with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each of them for SECONDS seconds
# (default 10), starting from the seed corpus in fuzz/corpus/<target>/.
#   fuzz/run.sh            a short run, as test.sh does
#   fuzz/run.sh 3600       an hour per target
# New inputs go to build-fuzz/corpus/<target>/, failing inputs to
# build-fuzz/artifacts/; the seed corpus in the tree is only read.
# Exits non-zero when a target finds a failure.
set -euo pipefail

seconds="${1:-10}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: fuzz/run.sh [SECONDS]" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tree="$root/build-fuzz"
targets=(parse_decimal notations whole_run search case_file)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS -g"

cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DVELMORA_FUZZ=ON -DVELMORA_DESKTOP=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$tree" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for target in "${targets[@]}"; do
    corpus="$tree/corpus/$target"
    mkdir -p "$corpus" "$tree/artifacts"
    log="$tree/$target.log"
    dict=()
    if [[ "$target" == case_file ]]; then dict=(-dict="$root/fuzz/case_file.dict")
    elif [[ "$target" != notations && "$target" != search ]]; then dict=(-dict="$root/fuzz/decimal.dict"); fi
    echo "fuzz_$target: ${seconds} s"
    # -timeout: one input that runs longer than this counts as a hang.
    if "$tree/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 "${dict[@]}" -artifact_prefix="$tree/artifacts/$target-" \
        "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/  /" || true
    else
        status=1
        echo "fuzz_$target FAILED; the end of $log:" >&2
        tail -n 40 "$log" >&2
    fi
done
exit "$status"
