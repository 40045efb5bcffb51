#!/usr/bin/env python3
"""Studies at scale, measured:

1. A Newtonian sweep streamed to a file by velmora-cli (default 10^6 cases):
   wall time and peak memory on all cores (those this process may run on:
   `taskset -c 0-3` gives 4), the 1-thread time of the same sweep (on a
   tenth of its cases, scaled), and the parallel efficiency as a share of
   the machine's ceilings, which velmora_sweep_bench --ceilings measures
   between the runs of velmora-cli: three rounds of the three, each figure
   the best of its three.
2. Carreau-Yasuda cases (default 10^5) through a dask.distributed
   LocalCluster of 2 worker processes (1 thread each) against one process
   with 2 threads: the overhead of the cluster.

   The cluster runs the study as 8, 32 and 128 batches, each run right
   after a local one that it is measured against (the machine is shared and
   its load drifts): the overhead of each, the load averages as they were,
   and the cost of a batch itself.

usage: study_scale_bench.py BUILD_DIR [NEWTONIAN_CASES] [CARREAU_CASES] [BATCHES,...]
(0 cases skips that part)
"""
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

PLANE = """[blade]
length = "40 mm"
exit_gap = "0.1 mm"
inlet_gap = "0.5 mm"
[liquid]
viscosity = "5 Pa s"
[process]
speed = "0.4 m/s"
[sweep]
vary = [
  {{ key = "process.speed", from = "0.01 m/s", to = "2 m/s", count = {speeds}, scale = "log" }},
  {{ key = "liquid.viscosity", from = "0.05 Pa s", to = "50 Pa s", count = 100, scale = "log" }},
]
"""

CARREAU = {
    "blade": {"length": "40 mm", "exit_gap": "0.1 mm", "inlet_gap": "0.5 mm"},
    "liquid": {"model": "carreau-yasuda", "zero_shear_viscosity": "5 Pa s", "infinite_shear_viscosity": "0.01 Pa s",
               "time_constant": "0.01 s", "a": 2, "index": 0.5},
    "process": {"speed": "0.4 m/s"},
}


def timed(cli, args):
    """Wall seconds and peak resident memory (MB) of one run of velmora-cli study."""
    start = time.monotonic()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", str(cli), "study", *args], capture_output=True, text=True)
    seconds = time.monotonic() - start
    if run.returncode != 0:
        sys.exit(run.stderr)
    return seconds, int(run.stderr.strip().splitlines()[-1]) / 1024


def newtonian_part(build, cases):
    cli = build / "velmora-cli"
    cores = len(os.sched_getaffinity(0))
    best = {"all": (float("inf"), 0), "one": (float("inf"), 0), "chain": 0, "divisions": 0}
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        whole = scratch / "whole.toml"
        whole.write_text(PLANE.format(speeds=cases // 100))
        tenth = scratch / "tenth.toml"
        tenth.write_text(PLANE.format(speeds=cases // 1000))
        out = scratch / "sweep.jsonl"
        for _ in range(3):
            best["all"] = min(best["all"], timed(cli, [str(whole), "--threads", str(cores), "--json", str(out)]))
            size = out.stat().st_size
            with out.open("rb") as f:
                lines = sum(1 for _ in f)
            out.unlink()
            best["one"] = min(best["one"], timed(cli, [str(tenth), "--threads", "1", "--json", str(out)]))
            ceilings = subprocess.run([str(build / "velmora_sweep_bench"), "--ceilings", "--threads", str(cores),
                                       "--runs", "5"], capture_output=True, text=True, check=True).stdout
            row = re.search(r"one chain (\d+) %, divisions (\d+) %", ceilings)
            best["chain"] = max(best["chain"], int(row.group(1)) / 100)
            best["divisions"] = max(best["divisions"], int(row.group(2)) / 100)
    (all_seconds, all_mb), (one_seconds, one_mb) = best["all"], best["one"]
    one_whole = one_seconds * 10
    efficiency = one_whole / (cores * all_seconds)
    print(f"{lines} Newtonian cases streamed to a file ({size / 1e6:.0f} MB), best of 3 rounds:")
    print(f"  all {cores} cores: {all_seconds:.1f} s ({lines / all_seconds:.0f} cases/s), peak memory {all_mb:.0f} MB")
    print(f"  1 thread: {one_seconds:.1f} s for a tenth of the cases (peak memory {one_mb:.0f} MB), "
          f"{one_whole:.0f} s for all of them")
    print(f"  parallel efficiency from 1 thread to all cores: {100 * efficiency:.0f} %")
    print(f"  the machine's ceilings meanwhile (velmora_sweep_bench): one chain {100 * best['chain']:.0f} %, "
          f"divisions {100 * best['divisions']:.0f} %")
    print(f"  the streamed sweep's efficiency as a share of the divisions ceiling: "
          f"{100 * efficiency / best['divisions']:.0f} %")


def load():
    """The machine's load averages over 1, 5 and 15 minutes, as uptime prints them."""
    return "load average " + ", ".join(f"{v:.2f}" for v in os.getloadavg())


def carreau_part(build, cases, batch_counts):
    sys.path.insert(0, str(build / "python"))
    import pickle

    import distributed
    import velmora

    vary = [{"key": "process.speed", "from": "0.1 m/s", "to": "2 m/s", "count": cases // 100, "scale": "log"},
            {"key": "liquid.zero_shear_viscosity", "from": "1 Pa s", "to": "10 Pa s", "count": 100}]

    def same(a, b):
        return all((list(a[k]) == list(b[k])) if a[k].dtype == object else
                   bool((a[k].view("u8") == b[k].view("u8")).all()) for k in a)

    def local_run():
        start = time.monotonic()
        result = velmora.sweep(CARREAU, vary=vary, threads=2)
        return time.monotonic() - start, result

    print(f"{cases} Carreau-Yasuda cases, one process with 2 threads against a LocalCluster of 2 worker processes "
          f"(1 thread each); {os.cpu_count()} cores, {load()} at the start")
    # The machine is shared and its load drifts: each cluster run is paired
    # with a local run just before it, and measured against that one.
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        executor = client.get_executor()
        # Each worker imports the module once; that is not a cost of the study.
        client.run(lambda: __import__("velmora") and None)
        for batches in batch_counts:
            local_seconds, local = local_run()
            before = load()
            start = time.monotonic()
            remote = velmora.sweep(CARREAU, vary=vary, executor=executor, batches=batches, threads=1)
            remote_seconds = time.monotonic() - start
            print(f"  {batches} batches of {cases // batches} cases: one process {local_seconds:.1f} s ({before}), "
                  f"the cluster {remote_seconds:.1f} s ({load()}): overhead "
                  f"{100 * (remote_seconds / local_seconds - 1):+.0f} %; the same results: {same(local, remote)}")
        # The cost of a batch itself: 256 batches of one Newtonian case each.
        newtonian = dict(CARREAU, liquid={"viscosity": "5 Pa s"})
        tiny = [{"key": "process.speed", "from": "0.1 m/s", "to": "2 m/s", "count": 256}]
        start = time.monotonic()
        velmora.sweep(newtonian, vary=tiny, executor=executor, batches=256, threads=1)
        per_batch = (time.monotonic() - start) / 128  # two workers side by side
        print(f"  a batch's own cost on the cluster (256 batches of one case): {1000 * per_batch:.1f} ms")
    # What a batch sends back: a few flat arrays, not a Python object a case.
    part = velmora._run_batch(CARREAU, vary, None, "sweep", 0, max(batch_counts), 2, True)
    print(f"  a batch pickles to {len(pickle.dumps(part)) / len(part['flow_rate'][1]):.0f} bytes a case")


def main():
    build = Path(sys.argv[1]).resolve()
    newtonian = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    carreau = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    batch_counts = [int(b) for b in sys.argv[4].split(",")] if len(sys.argv) > 4 else [8, 32, 128]
    if newtonian:
        newtonian_part(build, newtonian)
    if carreau:
        carreau_part(build, carreau, batch_counts)


# The cluster's worker processes import this file again: only the process
# started as the program runs the benchmark.
if __name__ == "__main__":
    main()
