#!/usr/bin/env python3
"""Studies at scale, measured:

1. A Newtonian sweep streamed to a file by velmora-cli (default 10^6 cases):
   wall time and peak memory on all cores, the 1-thread time of the same
   sweep (on a tenth of its cases, scaled), and the parallel efficiency beside
   the machine's ceilings that velmora_study_bench measures in the same run.
2. Carreau-Yasuda cases (default 10^5) through a dask.distributed
   LocalCluster of 2 worker processes (1 thread each) against one process
   with 2 threads: the overhead of the cluster.

usage: study_scale_bench.py BUILD_DIR [NEWTONIAN_CASES] [CARREAU_CASES]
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
    cores = os.cpu_count()
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        whole = scratch / "whole.toml"
        whole.write_text(PLANE.format(speeds=cases // 100))
        tenth = scratch / "tenth.toml"
        tenth.write_text(PLANE.format(speeds=cases // 1000))
        out = scratch / "sweep.jsonl"
        all_seconds, all_mb = timed(cli, [str(whole), "--json", str(out)])
        size = out.stat().st_size
        with out.open("rb") as f:
            lines = sum(1 for _ in f)
        out.unlink()
        one_seconds, one_mb = timed(cli, [str(tenth), "--threads", "1", "--json", str(out)])
    one_whole = one_seconds * 10
    efficiency = one_whole / (cores * all_seconds)
    print(f"{lines} Newtonian cases streamed to a file ({size / 1e6:.0f} MB):")
    print(f"  all {cores} cores: {all_seconds:.1f} s ({lines / all_seconds:.0f} cases/s), peak memory {all_mb:.0f} MB")
    print(f"  1 thread: {one_seconds:.1f} s for a tenth of the cases (peak memory {one_mb:.0f} MB), "
          f"{one_whole:.0f} s for all of them")
    print(f"  parallel efficiency from 1 thread to all cores: {100 * efficiency:.0f} %")
    ceilings = subprocess.run([str(build / "velmora_study_bench"), "--benchmark_filter=^$"], capture_output=True,
                              text=True)
    table = ceilings.stdout.strip()
    print("  the machine meanwhile (velmora_study_bench):\n    " + table.replace("\n", "\n    "))
    row = re.search(r"\(all\)\s+(\d+) %\s+(\d+) %\s+(\d+) %", table)
    if row:
        divisions = int(row.group(3)) / 100
        print(f"  the streamed sweep's efficiency as a share of the divisions ceiling: "
              f"{100 * efficiency / divisions:.0f} %")


def carreau_part(build, cases):
    sys.path.insert(0, str(build / "python"))
    import distributed
    import velmora

    vary = [{"key": "process.speed", "from": "0.1 m/s", "to": "2 m/s", "count": cases // 100, "scale": "log"},
            {"key": "liquid.zero_shear_viscosity", "from": "1 Pa s", "to": "10 Pa s", "count": 100}]
    start = time.monotonic()
    local = velmora.sweep(CARREAU, vary=vary, threads=2)
    local_seconds = time.monotonic() - start
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        start = time.monotonic()
        remote = velmora.sweep(CARREAU, vary=vary, executor=client.get_executor(), batches=8, threads=1)
        remote_seconds = time.monotonic() - start
    same = all((list(local[k]) == list(remote[k])) if local[k].dtype == object else
               bool((local[k].view("u8") == remote[k].view("u8")).all()) for k in local)
    print(f"{len(local['flow_rate'])} Carreau-Yasuda cases: one process with 2 threads {local_seconds:.1f} s, "
          f"a LocalCluster of 2 worker processes {remote_seconds:.1f} s "
          f"(overhead {100 * (remote_seconds / local_seconds - 1):+.0f} %); the same results: {same}")


def main():
    build = Path(sys.argv[1]).resolve()
    newtonian = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    carreau = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    if newtonian:
        newtonian_part(build, newtonian)
    if carreau:
        carreau_part(build, carreau)


# The cluster's worker processes import this file again: only the process
# started as the program runs the benchmark.
if __name__ == "__main__":
    main()
