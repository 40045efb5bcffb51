#pragma once
// Bent mounting: the flat face of an elastic blade, clamped in its holder at
// the angle theta to the web with the free length l, forms the gap over a
// wetted length that is part of the solution (study/bent_film.h gives the
// equations). The pond wets the face from the holder (p = p_in there); the
// film leaves at the tip, or where the face lifts off the film upstream of
// it, at a film split (Reynolds: p = dp/dx = 0). The holder is placed by the
// engagement e (the unloaded tip's height over the web, process.mode gap) or
// by the load F that the film carries (process.mode load).
//
// The solve follows the blade from rigid to its stiffness (and then to the
// engagement or the load) by continuation, each step by Newton's method on
// the coupled system; the figures come from two grids (n and 2n intervals of
// the fourth-order scheme), extrapolated, their difference the error.
#include "study/bent_film.h"
#include <vector>

#include "study/study_result.h"

namespace velmora::study {

// The figures of one grid, in SI units (x from the holder, along the web).
struct BentFigures {
    double flow_rate = 0, load = 0, moment = 0;  // Q; W = -S(0); M(0) = integral of p x dx
    double tip_deflection = 0, tip_rotation = 0; // w(l) normal to the blade, w'(l)
    double wetted_length = 0;                    // x_e
    double exit_gap = 0, inlet_gap = 0, min_gap = 0, min_gap_at = 0;
    double max_pressure = 0, max_pressure_at = 0, min_pressure = 0, min_pressure_at = 0;
    double web_shear_force = 0, blade_shear_force = 0;
    double engagement = 0, gap_slope = 0;
    bool split = false;
    // The grid's stations: x, the gap, the pressure and its gradient G.
    std::vector<double> x, h, p, g;
};

// The case's film and blade on one grid of n intervals (tests: the order of
// convergence, a second discretisation). Throws StudyError.
BentFigures SolveBentOnGrid(const Case& c, BentScheme scheme, int n);

// Solve() of a bent-mounted case (mode gap or load). Throws StudyError.
Result SolveBent(const Case& c);

}  // namespace velmora::study
