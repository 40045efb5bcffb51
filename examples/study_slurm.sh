#!/bin/sh
# A study on a Slurm cluster: one shard of the cases a task of a job array,
# then one job that merges the shards in order of index.
#
#   sbatch --array=0-31 --cpus-per-task=8 examples/study_slurm.sh study.toml out
#   sbatch --dependency=afterok:JOBID examples/study_slurm.sh --merge out
#
# Task K of N writes out.part-K.jsonl (K from SLURM_ARRAY_TASK_ID, N from
# SLURM_ARRAY_TASK_COUNT); a task that is requeued or run again resumes its
# file. The merge writes out.jsonl and out.summary.json and exits 1, naming
# them, when cases are missing or given twice. VELMORA_CLI names the program
# (default: velmora-cli on PATH).
set -eu
cli=${VELMORA_CLI:-velmora-cli}

if [ "${1:-}" = "--merge" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 --merge OUT" >&2; exit 2; }
    exec "$cli" study merge "$2".part-*.jsonl --json "$2.jsonl" --summary "$2.summary.json"
fi

[ $# -eq 2 ] || { echo "usage: $0 CASE.toml OUT (as a task of a job array)" >&2; exit 2; }
: "${SLURM_ARRAY_TASK_ID:?run as a task of a job array (sbatch --array=0-N)}"
: "${SLURM_ARRAY_TASK_COUNT:?run as a task of a job array (sbatch --array=0-N)}"
# Job arrays numbered from 0 to N-1 in steps of 1; --array=1-N would leave
# shard 0 out and the merge would name its cases.
threads=${SLURM_CPUS_PER_TASK:-1}
exec "$cli" study "$1" --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" --threads "$threads" \
    --resume "$2.part-$SLURM_ARRAY_TASK_ID.jsonl"
