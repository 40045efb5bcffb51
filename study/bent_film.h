#pragma once
// The discretised film under a bent blade (bent mounting), in the web's
// frame: x runs along the web from the holder (x = 0) toward the tip
// (x = L = l cos(theta)); the blade's face stands at
//   h(x) = e + (L - x) tan(theta) + d(x) + k p(x)
// over the web (e the engagement, d the deflection normal to the web, k p
// a soft roll's Winkler cover giving way, k = t_c / E*; 0 on a rigid roll). On the
// wetted length 0 <= x <= x_e the state y = (d, a, M, S, p) solves
//   d' = a, a' = c M, M' = S, S' = p, p' = G(Q, h)
// (c = 1/B the compliance, B = D cos(theta); G the local flow law's pressure
// gradient, Q the flow rate), with the clamp d(0) = a(0) = 0, the pond
// p(0) = p_in, and at the exit M = S = p = 0. The exit is the tip (x_e = L)
// or, where the face lifts off, the film split x_e < L with G(Q, h(x_e)) = 0
// (Reynolds: p = p' = 0). By load, e is unknown and -S(0) = F.
//
// Discretisations on a grid graded toward the exit: Hermite-Simpson
// (Lobatto IIIA, fourth order) or the trapezoidal rule (second order); the
// whole system by Newton's method with a banded factorisation.
#include <array>
#include <vector>

#include "study/bent_law.h"

namespace velmora::study {

enum class BentScheme { Simpson, Trapezoid };

struct BentProblem {
    double compliance = 0;  // c = 1/B, 1/(N m); 0: a rigid blade
    double length = 0;      // L, m, the free length along the web
    double slope = 0;       // tan(theta)
    double inlet_pressure = 0;
    double load = 0;        // F, N/m (by load)
    double engagement = 0;  // e, m (by position)
    double cover = 0;       // k = t_c / E*, m/Pa: the Winkler cover's give (0: a rigid roll)
    bool by_load = false;
};

struct BentState {
    std::vector<double> grid;                 // x / x_e at the nodes, 0 .. 1
    std::vector<std::array<double, 5>> y;     // (d, a, M, S, p) at the nodes
    double q = 0, exit = 0, engagement = 0;   // Q, x_e, e
    bool split = false;                       // the exit is a film split, x_e unknown
    double scale = 0;                         // the grid's grading length (GradedGrid)
    double X(std::size_t i) const { return exit * grid[i]; }
    // The undeflected face's height plus the deflection and the cover's give at node i.
    double Gap(const BentProblem& p, std::size_t i) const {
        return engagement + (p.length - X(i)) * p.slope + y[i][0] + p.cover * y[i][4];
    }
    // The same between nodes i and i + 1, at their middle: d and p from
    // their cubics (g_l, g_r: G at the two nodes).
    double MidGap(const BentProblem& p, std::size_t i, double g_l, double g_r) const {
        const double d = X(i + 1) - X(i);
        const double dm = 0.5 * (y[i][0] + y[i + 1][0]) + d / 8.0 * (y[i][1] - y[i + 1][1]);
        const double pm = 0.5 * (y[i][4] + y[i + 1][4]) + d / 8.0 * (g_l - g_r);
        return engagement + (p.length - 0.5 * (X(i) + X(i + 1))) * p.slope + dm + p.cover * pm;
    }
};

// A grid of n intervals graded toward the exit: the cells near it are about
// `scale` / n * ln(1 + length / scale) long (scale: the length over which the
// pressure rises there), growing geometrically upstream.
std::vector<double> GradedGrid(int n, double length, double scale);

// The state moved onto another grid and exit (cubic Hermite in each
// component, from its values and its derivatives).
BentState Regrid(const BentProblem& p, const BentLaw& law, const BentState& s, int n, double exit, double scale);

// Newton's method on the discrete system from `s`, in place. False when it
// fails (a step that would close the gap, no descent, no convergence in 40
// iterations); s then holds the last good iterate. `tolerance`: the largest
// scaled Newton step taken as converged (1e-11: to rounding).
bool SolveBentSystem(const BentProblem& p, const BentLaw& law, BentScheme scheme, BentState& s,
                     double tolerance = 1e-11);

// The length over which the pressure rises near the exit: from the exit to
// where the gap, upstream of its narrowest point, is three times that.
double PressureLength(const BentProblem& p, const BentState& s);

// G at the exit node, the split condition's residual.
double ExitGradient(const BentProblem& p, const BentLaw& law, const BentState& s);

}  // namespace velmora::study
