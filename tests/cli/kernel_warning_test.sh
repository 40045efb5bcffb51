#!/usr/bin/env bash
# velmora-cli with VELMORA_KERNEL naming no kernel, or one this processor
# cannot execute: one line on standard error naming the kernel used instead,
# and the same summary, report and exit status as without the variable.
#   kernel_warning_test.sh VELMORA_CLI GOLDEN_DEFAULT_REPORT
set -euo pipefail
cli=$1 golden=$2
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

LC_ALL=C env -u VELMORA_KERNEL "$cli" --decimal-separator . >plain.out 2>plain.err
[[ -s plain.err ]] && fail "without VELMORA_KERNEL standard error is not empty: $(cat plain.err)"

# The kernel names each case should be refused with, and why.
cases=("nosuchkernel|is not a kernel (avx512, avx2, scalar, general)")
if ! grep -qw avx512dq /proc/cpuinfo || ! grep -qw avx512f /proc/cpuinfo; then
    cases+=("avx512|cannot run on this processor")
fi
if ! grep -qw avx2 /proc/cpuinfo || ! grep -qw fma /proc/cpuinfo; then
    cases+=("avx2|cannot run on this processor")
fi
for c in "${cases[@]}"; do
    name=${c%%|*} why=${c#*|}
    rm -f result.txt
    status=0
    LC_ALL=C VELMORA_KERNEL=$name "$cli" --decimal-separator . >out 2>err || status=$?
    [[ $status == 0 ]] || fail "$name: exit status $status"
    [[ "$(wc -l <err)" == 1 ]] || fail "$name: standard error is not one line: $(cat err)"
    grep -qxE "velmora: VELMORA_KERNEL=$name $(printf '%s' "$why" | sed 's/[()]/\\&/g'); using (avx512|avx2|scalar)" err ||
        fail "$name: standard error says: $(cat err)"
    cmp -s out plain.out || fail "$name: the summary differs from the one without VELMORA_KERNEL"
    cmp -s result.txt "$golden" || fail "$name: result.txt differs from $golden"
    echo "VELMORA_KERNEL=$name: $(cat err)"
done
exit $((failures > 0))
