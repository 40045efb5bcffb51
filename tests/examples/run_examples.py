#!/usr/bin/python3
"""Runs every example of examples/ as a coater would: each case file through
`velmora-cli study` (every case must solve: exit 0, no case with an error),
each script with the build's Python module (exit 0). Outputs go to a
temporary folder.

    run_examples.py --cli PATH/velmora-cli --module-dir DIR EXAMPLES_DIR
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path


def run_case_file(cli, case, out_dir):
    out = out_dir / (case.stem + ".json")
    done = subprocess.run([cli, "study", str(case), "--json", str(out)], capture_output=True, text=True,
                          timeout=600)
    if done.returncode != 0:
        return f"{case.name}: exit {done.returncode}: {done.stderr.strip()}"
    text = out.read_text(encoding="utf-8")
    try:
        rows = [json.loads(line) for line in text.splitlines() if line.strip()]
    except json.JSONDecodeError:
        rows = [json.loads(text)]
    failed = [r for r in rows if isinstance(r, dict) and r.get("error")]
    if not rows or failed:
        return f"{case.name}: {len(failed)} of {len(rows)} cases not solved"
    return None


def run_script(script, module_dir, out_dir):
    env = dict(os.environ, PYTHONPATH=str(module_dir), MPLBACKEND="Agg", PYTHONDONTWRITEBYTECODE="1")
    done = subprocess.run(["/usr/bin/python3", str(script), str(out_dir / (script.stem + ".png"))],
                          capture_output=True, text=True, env=env, cwd=out_dir, timeout=600)
    if done.returncode != 0:
        return f"{script.name}: exit {done.returncode}: {(done.stderr or done.stdout).strip()}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--module-dir", required=True)
    parser.add_argument("examples")
    args = parser.parse_args()
    examples = Path(args.examples).resolve()
    cases = sorted(examples.glob("*.toml"))
    scripts = sorted(examples.glob("*.py"))
    if not cases or not scripts:
        sys.exit(f"no case files or scripts in {examples}")
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        out_dir = Path(tmp)
        for case in cases:
            fault = run_case_file(str(Path(args.cli).resolve()), case, out_dir)
            print(f"{case.name}: {'ok' if fault is None else fault}")
            if fault:
                faults.append(fault)
        for script in scripts:
            fault = run_script(script, Path(args.module_dir).resolve(), out_dir)
            print(f"{script.name}: {'ok' if fault is None else fault}")
            if fault:
                faults.append(fault)
    if faults:
        sys.exit("\n".join(faults))


if __name__ == "__main__":
    main()
