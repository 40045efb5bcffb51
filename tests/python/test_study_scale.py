"""Studies at scale from Python: many keys, samples, executors (a thread
pool, a process pool, a dask.distributed LocalCluster), Ctrl-C, memory."""
import concurrent.futures
import json
import os
import signal
import socket
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import velmora

CLI = os.environ["VELMORA_CLI"]

CASE = {
    "blade": {"length": "40 mm", "exit_gap": "0.1 mm", "inlet_gap": "0.5 mm"},
    "liquid": {"viscosity": "5 Pa s"},
    "process": {"speed": "0.4 m/s"},
}
CARREAU = {
    "blade": {"length": "40 mm", "exit_gap": "0.1 mm", "inlet_gap": "0.5 mm"},
    "liquid": {"model": "carreau-yasuda", "zero_shear_viscosity": "5 Pa s", "infinite_shear_viscosity": "0.01 Pa s",
               "time_constant": "0.01 s", "a": 2, "index": 0.5},
    "process": {"speed": "0.4 m/s"},
}
VARY = [
    {"key": "process.speed", "from": "0.1 m/s", "to": "2 m/s", "count": 7, "scale": "log"},
    {"key": "liquid.viscosity", "values": ["1 Pa s", "2 Pa s", "4 Pa s"]},
    {"key": "blade.exit_gap", "values": ["50 um", "100 um", "200 um"], "follows": "liquid.viscosity"},
    {"key": "blade.length", "from": "20 mm", "to": "60 mm", "count": 4},
]
SAMPLE = {"count": 600, "seed": 5, "vary": [
    {"key": "process.speed", "distribution": "normal", "mean": "0.4 m/s", "sd": "0.01 m/s"},
    {"key": "liquid.viscosity", "distribution": "log-normal", "median": "5 Pa s", "sigma": 0.1},
    {"key": "blade.exit_gap", "distribution": "truncated-normal", "mean": "0.1 mm", "sd": "0.01 mm",
     "from": "0.09 mm", "to": "0.12 mm"},
]}


def same(a, b):
    assert list(a) == list(b)
    for k in a:
        if a[k].dtype == object:
            assert list(a[k]) == list(b[k]), k
        else:
            assert np.array_equal(a[k], b[k], equal_nan=True), k




def test_many_keys_with_a_follower_equal_the_cli(tmp_path):
    case = tmp_path / "grid.toml"
    case.write_text(
        '[blade]\nlength = "40 mm"\nexit_gap = "0.1 mm"\ninlet_gap = "0.5 mm"\n[liquid]\nviscosity = "5 Pa s"\n'
        '[process]\nspeed = "0.4 m/s"\n[sweep]\nvary = [\n'
        '{ key = "process.speed", from = "0.1 m/s", to = "2 m/s", count = 7, scale = "log" },\n'
        '{ key = "liquid.viscosity", values = ["1 Pa s", "2 Pa s", "4 Pa s"] },\n'
        '{ key = "blade.exit_gap", values = ["50 um", "100 um", "200 um"], follows = "liquid.viscosity" },\n'
        '{ key = "blade.length", from = "20 mm", to = "60 mm", count = 4 },\n]\n')
    swept = velmora.sweep(CASE, vary=VARY)
    assert len(swept["flow_rate"]) == 7 * 3 * 4
    assert list(swept)[:4] == ["process.speed", "liquid.viscosity", "blade.exit_gap", "blade.length"]
    run = subprocess.run([CLI, "study", str(case), "--json", "-"], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    lines = [json.loads(line) for line in run.stdout.splitlines()]
    assert [line["index"] for line in lines] == list(range(84))
    for field in ("flow_rate", "load", "max_pressure", "error_estimate"):
        assert np.array_equal(swept[field], [line[field] for line in lines]), field
    # The follower moves with its leader.
    pairs = set(zip(swept["liquid.viscosity"], swept["blade.exit_gap"]))
    assert pairs == {(1.0, 50e-6), (2.0, 100e-6), (4.0, 200e-6)}
    same(velmora.sweep(case), swept)


def test_sample_equals_the_cli_and_is_reproducible(tmp_path):
    drawn = velmora.sample(CASE, sample=SAMPLE)
    assert len(drawn["flow_rate"]) == 600
    assert list(drawn)[:3] == ["process.speed", "liquid.viscosity", "blade.exit_gap"]
    assert drawn["blade.exit_gap"].min() >= 0.09e-3 and drawn["blade.exit_gap"].max() <= 0.12e-3
    same(velmora.sample(CASE, sample=SAMPLE, threads=1), drawn)
    other = velmora.sample(CASE, sample=dict(SAMPLE, seed=6))
    assert not np.array_equal(other["process.speed"], drawn["process.speed"])
    case = tmp_path / "sample.toml"
    case.write_text(
        '[blade]\nlength = "40 mm"\nexit_gap = "0.1 mm"\ninlet_gap = "0.5 mm"\n[liquid]\nviscosity = "5 Pa s"\n'
        '[process]\nspeed = "0.4 m/s"\n[sample]\ncount = 600\nseed = 5\nvary = [\n'
        '{ key = "process.speed", distribution = "normal", mean = "0.4 m/s", sd = "0.01 m/s" },\n'
        '{ key = "liquid.viscosity", distribution = "log-normal", median = "5 Pa s", sigma = 0.1 },\n'
        '{ key = "blade.exit_gap", distribution = "truncated-normal", mean = "0.1 mm", sd = "0.01 mm", '
        'from = "0.09 mm", to = "0.12 mm" },\n]\n')
    run = subprocess.run([CLI, "study", str(case), "--json", "-"], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    lines = [json.loads(line) for line in run.stdout.splitlines()]
    assert np.array_equal(drawn["wet_thickness"], [line["wet_thickness"] for line in lines])
    same(velmora.sample(case), drawn)
    with pytest.raises(velmora.CaseError, match="nothing is sampled"):
        velmora.sample(CASE)
    with pytest.raises(velmora.CaseError, match="has a \\[sample\\]; use velmora.sample"):
        velmora.sweep(case)
    with pytest.raises(velmora.CaseError, match=r"sample\.vary\[0\]\.sd: missing"):
        velmora.sample(CASE, sample={"count": 3, "vary": [{"key": "process.speed", "distribution": "normal",
                                                            "mean": "1 m/s"}]})


@pytest.mark.parametrize("pool", [concurrent.futures.ThreadPoolExecutor, concurrent.futures.ProcessPoolExecutor])
def test_an_executor_gives_the_local_result(pool):
    local = velmora.sweep(CASE, vary=VARY)
    with pool(max_workers=2) as executor:
        # 5 batches of 84 cases: batches of 17 and 16 cases, interleaved back.
        same(velmora.sweep(CASE, vary=VARY, executor=executor, batches=5, threads=1), local)
        same(velmora.sample(CASE, sample=SAMPLE, executor=executor), velmora.sample(CASE, sample=SAMPLE))
        with pytest.raises(velmora.CaseError, match="process.sped"):
            velmora.sweep(CASE, vary=[{"key": "process.sped", "values": [1]}], executor=executor)
    with pytest.raises(TypeError, match="executor: must be a concurrent.futures.Executor, not int"):
        velmora.sweep(CASE, vary=VARY, executor=3)


def loopback_refused():
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            s.bind(("127.0.0.1", 0))
            s.listen(1)
        return None
    except OSError as e:
        return f"loopback networking is unavailable ({e})"


def test_batches_travel_as_flat_arrays_and_join_back_whatever_each_holds():
    import pickle
    # Batch k of 3 holds the cases of viscosity k only: that column is the
    # same within each batch but not across them.
    vary = [{"key": "process.speed", "from": "0.1 m/s", "to": "2 m/s", "count": 200},
            {"key": "liquid.viscosity", "values": ["1 Pa s", "2 Pa s", "4 Pa s"]}]
    local = velmora.sweep(CASE, vary=vary)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as executor:
        joined = velmora.sweep(CASE, vary=vary, executor=executor, batches=3, threads=1)
    same(joined, local)
    assert set(joined["liquid.viscosity"][1::3]) == {2.0}
    assert joined["blade.length"].strides == (0,)  # the same in every case: one value again
    part = velmora._run_batch(CASE, vary, None, "sweep", 1, 3, 1, True)
    form, viscosity = part["liquid.viscosity"]
    assert form == "f" and list(viscosity) == [2.0]  # one entry for the batch's 200 cases
    form, codes, distinct = part["warnings"]
    assert form == "o" and codes.dtype == np.uint32 and len(distinct) <= 4
    assert distinct[0] is None
    assert len(pickle.dumps(part)) / 200 < 200  # bytes a case: numbers, not an object a case


def test_a_dask_local_cluster_with_two_worker_processes_gives_the_local_result():
    distributed = pytest.importorskip("distributed", reason="python3-distributed is not installed")
    reason = loopback_refused()
    if reason:
        pytest.skip(reason)
    local = velmora.sample(CARREAU, sample=dict(SAMPLE, count=400))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        remote = velmora.sample(CARREAU, sample=dict(SAMPLE, count=400), executor=client.get_executor(),
                                batches=8, threads=1)
    same(remote, local)


def test_ctrl_c_raises_keyboard_interrupt_within_100_ms():
    sent = []

    def interrupt():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    # 10^6 cases take many seconds; the signal comes after 0.3 s.
    timer = threading.Timer(0.3, interrupt)
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        try:
            velmora.sweep(CASE, vary=[{"key": "process.speed", "from": "0.1 m/s", "to": "1 m/s", "count": 1000000}])
        finally:
            caught = time.monotonic()
    timer.join()
    assert sent, "finished before the signal"
    assert caught - sent[0] < 0.1
    # The module is whole afterwards.
    assert len(velmora.sweep(CASE, vary=VARY)["flow_rate"]) == 84


def test_a_sweep_holds_numbers_only():
    count = 100000
    swept = velmora.sweep(CASE, vary=[{"key": "process.speed", "from": "0.1 m/s", "to": "1 m/s", "count": count}])
    held = 0
    for name, column in swept.items():
        held += column.itemsize if column.strides[0] == 0 else column.nbytes
        if column.dtype == object:
            distinct = {id(v): v for v in column}
            held += sum(sys.getsizeof(v) for v in distinct.values())
            if name != "backflow":  # backflow's ends are numbers of the case
                assert len(distinct) <= 3, name  # interned: a few texts, not one a case
    assert held / count <= 200
    # Inputs not varied are one value, read-only.
    assert swept["blade.length"].strides == (0,)
    assert not swept["blade.length"].flags.writeable
    assert swept["process.speed"].flags.writeable


def test_a_sweep_with_failures_and_warnings_is_the_same_on_one_thread_and_on_several():
    # Each case's row is made on its worker and its texts numbered under the
    # sweep's lock: every column, texts and lists too, as on one thread.
    vary = [
        {"key": "process.speed", "from": "0.001 m/s", "to": "2 m/s", "count": 30, "scale": "log"},
        {"key": "process.inlet_pressure", "values": ["-80 kPa", "0 Pa", "30 kPa"]},
        {"key": "blade.length", "values": ["2 mm", "40 mm"]},
    ]
    many = velmora.sweep(CASE, vary=vary, threads=4)
    failed = [e is not None for e in many["error"]]
    assert any(failed) and not all(failed)
    assert any(w for w in many["warnings"] if w is not None)
    assert all(np.isnan(q) for q, f in zip(many["flow_rate"], failed) if f)
    same(velmora.sweep(CASE, vary=vary, threads=1), many)
