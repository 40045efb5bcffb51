#!/usr/bin/python3
"""Dry coat weight against the holder's load for the bevel-mounted coater,
one curve per holder angle, beside the rigid blade at the same unloaded
bevel angle, drawn with matplotlib to a PNG.

    /usr/bin/python3 examples/coat_weight_vs_holder.py [OUTPUT.png]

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

CASE = HERE / "bevel_coater.toml"
ANGLES = ["29.5 deg", "30 deg", "30.5 deg"]


def main(output):
    sweep = velmora.sweep(CASE, vary=[
        {"key": "blade.holder_angle", "values": ANGLES},
        {"key": "process.load", "from": "100 N/m", "to": "400 N/m", "count": 7},
    ])
    failed = [e for e in sweep["error"] if e is not None]
    if len(failed) == len(sweep["error"]):
        sys.exit(f"no case could be solved, the first: {failed[0]}")
    if failed:
        print(f"{len(failed)} of {len(sweep['error'])} cases could not be solved (left out), the first: {failed[0]}",
              file=sys.stderr)
    figure, (coat, turn) = plt.subplots(1, 2, figsize=(10, 4.5), dpi=120)
    for angle in np.unique(sweep["blade.holder_angle"]):
        rows = sweep["blade.holder_angle"] == angle
        label = f"holder {np.degrees(angle):.1f}°"
        coat.plot(sweep["process.load"][rows], sweep["dry_coat_weight"][rows], marker="o", markersize=3,
                  label=label)
        turn.plot(sweep["process.load"][rows], np.degrees(sweep["bending.tip_rotation"][rows]), marker="o",
                  markersize=3, label=label)
    coat.set_xlabel("holder load (N/m)")
    coat.set_ylabel("dry coat weight (g/m²)")
    coat.set_title("Bevel-mounted steel blade, 0.4 mm, 10 mm free")
    turn.set_xlabel("holder load (N/m)")
    turn.set_ylabel("tip rotation (°)")
    turn.set_title("The blade's bending")
    for axes in (coat, turn):
        axes.grid(True, alpha=0.3)
        axes.legend()
    figure.tight_layout()
    figure.savefig(output)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "coat_weight_vs_holder.png")
