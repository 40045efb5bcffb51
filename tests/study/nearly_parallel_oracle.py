#!/usr/bin/env python3
"""Prints the table of nearly_parallel_test.cpp: Newtonian figures of plane
and exponential gaps close to parallel, worked out with mpmath at 60 digits
from the pressure itself (p(x) from the closed forms of I2 and I3, then the
load, the moment and the wall shears by tanh-sinh quadrature), not from the
engine's series. Run once; its output is pasted into the test."""
import mpmath as mp

mp.mp.dps = 60


def figures(shape, L, H0, H1, U, mu, pin):
    L, H0, H1, U, mu, pin = (mp.mpf(v) for v in (L, H0, H1, U, mu, pin))
    if shape == "Plane":
        h = lambda x: H1 + (H0 - H1) * (x / L)
        i2 = lambda x: x / (H1 * h(x))
        i3 = lambda x: x * (H1 + h(x)) / (2 * H1 * H1 * h(x) ** 2)
    else:
        k = mp.log(H1 / H0) / L
        h = lambda x: H1 * mp.exp(-k * x)
        i2 = lambda x: mp.expm1(2 * k * x) / (2 * k * H1 ** 2)
        i3 = lambda x: mp.expm1(3 * k * x) / (3 * k * H1 ** 3)
    q = (pin + 6 * mu * U * i2(L)) / (12 * mu * i3(L))
    p = lambda x: pin + 6 * mu * U * i2(x) - 12 * mu * q * i3(x)
    w = mp.quad(p, [0, L])
    m = mp.quad(lambda x: x * p(x), [0, L])
    i1 = mp.quad(lambda x: 1 / h(x), [0, L])
    web = -4 * mu * U * i1 + 6 * mu * q * i2(L)
    # The stationary point h = 2 Hp, inside the blade.
    ends = [pin, mp.mpf(0)]
    hs = 2 * q / U
    if min(H0, H1) < hs < max(H0, H1):
        xs = mp.findroot(lambda x: h(x) - hs, L / 2)
        ends.append(p(xs))
    return q, w, m / w, max(ends), min(ends), web


def main():
    bases = [("default", 0.04, 1e-3, 0.04, 50.0), ("thin", 5e-4, 12e-6, 1.5, 0.2)]
    rises = [1e-12, 1e-10, 1e-8, 1e-6, 1e-4, 1e-3, 1e-2, 0.05, 0.099, 0.2, -1e-8, -1e-4, -1e-2]
    for shape in ("Plane", "Exponential"):
        for name, L, H0, U, mu in bases:
            for e in rises:
                for pin in (0.0, 2000.0):
                    H1 = H0 * (1 + e)  # a double, as the case holds it
                    f = figures(shape, L, H0, H1, U, mu, pin)
                    vals = ", ".join(mp.nstr(v, 20, min_fixed=-1, max_fixed=-1) for v in f)
                    print(f"    {{GapShape::{shape}, {L!r}, {H0!r}, {H1!r}, {U!r}, {mu!r}, {pin!r}, {vals}}},")


main()
