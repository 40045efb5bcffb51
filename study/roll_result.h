#pragma once
// The result of a film over a Winkler cover solved by quadratures twice, at
// a fine and a coarse tolerance: the fine solve's figures, each with the
// two solves' difference as its error, plus the rounding of sums of parts
// of either sign and, in load mode, what the solved exit gap's error moves.
#include <cmath>

#include "study/study_result.h"

namespace velmora::study {

// One solve's figures: flow rate, load and its moment about the inlet, the
// two shear forces, the pressure's extremes and where they stand, where the
// blade's shear stress changes sign (NaN where it does not), and where the
// solve's exit lands (x) with the pressure there.
struct RollFigures {
    double q = 0, load = 0, moment = 0, web = 0, blade = 0, max_p = 0, max_at = 0, min_p = 0, min_at = 0;
    double back_at = NAN;
    double x_end = 0, p_end = 0;
};

// Sets `f`'s pressure extremes and where they stand from the candidates:
// the inlet (pond pressure `p_in`), the exit at `len` (0), and where the
// pressure gradient vanishes (`x0`, `p0`; h = 2Q/U for any liquid, since a
// uniform stress shears it uniformly), when `x0` is finite. A tie goes to
// the later place for the largest, the earlier for the least.
void SetPressureExtremes(RollFigures& f, double p_in, double len, double x0, double p0);

// A solve's figures from its flow rate `q` and its last pass `p`, whose
// sums are load, moment, web and blade, whose exit it reached is (x, p),
// and whose marks[0] and marks[1] are where G = 0 and where the blade's
// shear stress changes sign.
template <class Pass>
RollFigures RollFiguresOf(const Case& c, double len, double q, const Pass& p) {
    RollFigures out;
    out.q = q;
    out.load = p.load;
    out.moment = p.moment;
    out.web = p.web;
    out.blade = p.blade;
    out.x_end = p.x;
    out.p_end = p.p;
    out.back_at = p.marks[1].x;
    SetPressureExtremes(out, c.process.inlet_pressure, len, p.marks[0].x, p.marks[0].p);
    return out;
}

// Whether the fine solve `b` lands on the exit (x within 1e-9 of the film's
// length `len`, p within 1e-9 of its largest size) and agrees with the
// coarse solve `a` (Q to 1e-9, the load to 1e-8); `rounding` is the
// relative rounding of a figure.
bool RollSolvesAgree(const RollFigures& a, const RollFigures& b, double len, double rounding);

// The result's inputs, figures and errors from the fine solve `b` and the
// coarse `a` at exit gap `h0` (its error `h0_error`, solved when `loaded`):
// the film's rigid inlet gap `rigid_inlet`, length `len`, the cover's
// compliance `comp`; `rounding` as above (a sum's floor is ten times it).
// The backflow, gap slope and warnings are the caller's.
Result RollResultOf(const Case& c, double h0, double h0_error, bool loaded, const RollFigures& a,
                    const RollFigures& b, double rigid_inlet, double len, double comp, double rounding);

}  // namespace velmora::study
