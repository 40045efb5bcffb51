#!/usr/bin/env bash
# Builds the benchmark programs (Release) and prints one table: every
# measurement the fast way and the plain way, side by side, with the ratio.
#   BUILD_DIR  build folder (default: build-bench beside this folder)
#   REPS       repetitions per benchmark; the table shows medians (default 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
reps=${REPS:-5}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_DESKTOP=OFF -DBUILD_TESTING=OFF -DVELMORA_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora_solver_bench velmora_report_bench velmora_run_bench >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for program in solver report run; do
    "$build/velmora_${program}_bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$out/$program.json"
done

/usr/bin/python3 - "$out" <<'PY'
import json, pathlib, sys

medians = {}
for path in pathlib.Path(sys.argv[1]).glob("*.json"):
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b

def figure(name, counter, scale):
    return medians[name][counter] * scale

rows = [
    ("One Runge-Kutta-Gill pass, 4000 intervals", "ns/step", "BM_PassFast", "BM_PassPlain", "step", 1e9),
    ("Search, default case (N 4000), every pass swept", "ns/step", "BM_SearchDefaultFast", "BM_SearchDefaultPlain", "step", 1e9),
    ("Search, 60 mm blade (N 6000), every pass swept", "ns/step", "BM_SearchWideFast", "BM_SearchWidePlain", "step", 1e9),
    ("Search, default case, decided passes skipped", "ms/search", "BM_SearchDefaultSkip", "BM_SearchDefaultPlain", "search", 1e3),
    ("Search, 60 mm blade, decided passes skipped", "ms/search", "BM_SearchWideSkip", "BM_SearchWidePlain", "search", 1e3),
    ("Search + profiles, default case", "ms/run", "BM_SolveDefaultFast", "BM_SolveDefaultPlain", "run", 1e3),
    ("Search + profiles, 60 mm blade", "ms/run", "BM_SolveWideFast", "BM_SolveWidePlain", "run", 1e3),
    ("Formatting the numbers of one report", "ns/number", "BM_FormatReportFast", "BM_FormatReportPlain", "number", 1e9),
    ("Whole run to a file, default case", "ms/run", "BM_RunDefaultFast", "BM_RunDefaultPlain", "run", 1e3),
    ("Whole run to a file, 60 mm blade", "ms/run", "BM_RunWideFast", "BM_RunWidePlain", "run", 1e3),
]
# A fast measurement runs once per kernel ("BM_...Fast/avx2"); one without
# kernels in its name (the digits) is the same under every kernel.
def variants(fast):
    named = sorted(k for k in medians if k.startswith(fast + "/"))
    return [(k.split("/", 1)[1], k) for k in named] or [("any", fast)]

print("| Work | Unit | Kernel | Fast | Plain | Plain / fast |")
print("|---|---|---|---:|---:|---:|")
for work, unit, fast, plain, counter, scale in rows:
    p = figure(plain, counter, scale)
    for kernel, name in variants(fast):
        f = figure(name, counter, scale)
        print(f"| {work} | {unit} | {kernel} | {f:.3g} | {p:.3g} | {p / f:.1f} |")
print()
for case, skip in (("default case", "BM_SearchDefaultSkip"), ("60 mm blade", "BM_SearchWideSkip")):
    for kernel, name in variants(skip):
        m = medians[name]
        print(f"Passes swept when decided passes are skipped, {case}, {kernel}: {m['swept']:.0f} of {m['passes']:.0f}")
PY
