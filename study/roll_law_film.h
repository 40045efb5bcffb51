#pragma once
// The film of study/roll_law.h at one exit gap: the quadratures in h (or on
// the plateau in ln|h - r|) and the root in the unknown, to one integral
// tolerance. Used by SolveLawOnWinkler only.
#include <cmath>
#include <vector>

#include "study/local_flow.h"
#include "study/study_case.h"

namespace velmora::study::roll_law {

// The integral tolerances of the two solves, relative to the film's length
// (x) and its pressure scale (p).
inline constexpr double kCoarse = 1e-10, kFine = 1e-12;

// The unknown and the variable of integration v: by the flow rate, v = h;
// on the plateau, theta = ln(delta), r = h_in - s delta the root of F just
// beyond the inlet's gap (Q from it) and v = ln|h - r|.
struct Map {
    bool plateau = false;
    double theta = 0, q = 0, r = 0, delta = 0;
};

struct Node {
    double x, p, h, g, gx;  // gx = dG/dx = dG/dh (m + c G)
};

// One integration from the inlet to the exit: x and p there, their slopes
// in Q, the integrals' error estimates; `full` adds the load, the moment,
// the shear forces, the nodes and the state where h passes `marks`.
struct Pass {
    double x = 0, p = 0, dx = 0, dp = 0, err_x = 0, err_p = 0;
    double load = 0, moment = 0, web = 0, blade = 0;
    std::vector<Node> nodes;
    std::vector<Node> marks;  // where h passes each mark (NaN: it does not)
};

struct Solution {
    Map map;
    Pass pass;
    double h0 = NAN;  // the exit gap solved at
    double unknown_error = 0;
    double slope = NAN;  // the residual's slope in the unknown at the root (plateau)
};

// The film at the rigid gap with exit gap h0, solved to `tol`, from the
// solution `near` (the same film to another tolerance, or a load mode's last
// trial) where given; false where it could not be solved. `met`: the largest
// wall stress met so far, which the flow curve's table is extended to.
bool SolveFilm(const Case& c, LocalFlowLaw& law, LocalFlowLaw::Warm& warm, double& met, double h0, double tol,
               const Solution* near, Solution& out);

}  // namespace velmora::study::roll_law
