#!/usr/bin/python3
"""Coat weight against machine speed for the paper-coating case, one curve
per blade load, drawn with matplotlib to a PNG.

    /usr/bin/python3 examples/coat_weight_vs_speed.py [OUTPUT.png]

Uses the velmora module where Debian's python3 finds it (after
`cmake --install`), or else the one in build/python of this source tree.
"""
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
try:
    import velmora
except ImportError:
    sys.path.insert(0, str(HERE.parent / "build" / "python"))
    import velmora

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

CASE = HERE / "paper_coating.toml"
LOADS = ["100 N/m", "200 N/m", "400 N/m"]


def main(output):
    sweep = velmora.sweep(CASE, vary=[
        {"key": "process.load", "values": LOADS},
        {"key": "process.speed", "from": "300 m/min", "to": "2000 m/min", "count": 18},
    ])
    failed = [e for e in sweep["error"] if e is not None]
    if failed:
        sys.exit(f"{len(failed)} cases could not be solved, the first: {failed[0]}")
    speed = sweep["process.speed"] * 60.0  # m/min
    figure, axes = plt.subplots(figsize=(7, 4.5), dpi=120)
    for load in np.unique(sweep["process.load"]):
        rows = sweep["process.load"] == load
        axes.plot(speed[rows], sweep["dry_coat_weight"][rows], marker="o", markersize=3,
                  label=f"load {load:g} N/m")
    axes.set_xlabel("machine speed (m/min)")
    axes.set_ylabel("dry coat weight (g/m²)")
    axes.set_title("Loaded bevel blade, Carreau–Yasuda coating colour")
    axes.grid(True, alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(output)
    print(f"{output}: {len(speed)} cases, dry coat weight "
          f"{np.min(sweep['dry_coat_weight']):.2f} to {np.max(sweep['dry_coat_weight']):.2f} g/m²")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "coat_weight_vs_speed.png")
