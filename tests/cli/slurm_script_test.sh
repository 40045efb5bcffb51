#!/bin/sh
# examples/study_slurm.sh run as four tasks of a job array on this machine,
# one of them twice (a requeued task), then merged: the same lines as the
# study run in one go; a task left out is named by the merge.
set -eu
script=$1
export VELMORA_CLI=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
cat > study.toml <<'TOML'
[blade]
length = "40 mm"
exit_gap = "0.1 mm"
inlet_gap = "0.5 mm"
[liquid]
viscosity = "5 Pa s"
[process]
speed = "0.4 m/s"
[sample]
count = 999
seed = 3
vary = [
 { key = "process.speed", distribution = "normal", mean = "0.4 m/s", sd = "0.01 m/s" },
 { key = "blade.exit_gap", distribution = "uniform", from = "0.09 mm", to = "0.11 mm" },
]
TOML
for task in 0 1 2 3 1; do
    SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=4 SLURM_CPUS_PER_TASK=2 "$script" study.toml out
done
"$script" --merge out
"$VELMORA_CLI" study study.toml --json whole.jsonl --summary whole.summary.json
cmp out.jsonl whole.jsonl
cmp out.summary.json whole.summary.json
[ "$(wc -l < out.jsonl)" -eq 999 ]

rm out.part-2.jsonl
if "$script" --merge out 2> err.txt; then echo "merge passed with a shard missing" >&2; exit 1; fi
grep -q "250 of 999 cases missing: 2, 6, 10" err.txt || { cat err.txt >&2; exit 1; }
if SLURM_ARRAY_TASK_COUNT=4 "$script" study.toml out 2> err.txt; then echo "ran without a task id" >&2; exit 1; fi
grep -q "SLURM_ARRAY_TASK_ID" err.txt || { cat err.txt >&2; exit 1; }
echo "slurm script: shards merged as one run"
