#pragma once
// A Newtonian film under a plane blade over a Winkler cover, solved as
// quadratures. With h = h_rigid(x) + c p (c = t_c / E*) and the rigid gap
// h_rigid = H1 + m x, the Reynolds equation
//   dp/dx = 6 mu U / h^2 - 12 mu Q / h^3
// becomes the autonomous equation dh/dx = P(h) / h^3 with the cubic
//   P(h) = m h^3 + 6 mu c (U h - 2 Q),
// so h is monotone along the film and x and p are integrals over h:
//   x(h) = int h^3 / P dh,  p(h) = p_in + int 6 mu (U h - 2 Q) / P dh,
// from the inlet's h = H1 + c p_in to the exit's h = H0 (where p = 0).
// Q (or, where a soft cover makes the gap stand nearly still at the inlet,
// the log of the distance from the inlet's gap to the root of P that it
// nearly reaches) is solved by the monotone root finder with Newton slopes
// from the integrals' sensitivities; the integrals are adaptive 15-point
// Kronrod panels, in h or in that log-distance (where 1/P is smooth).
// The exit gap in load mode is one more root, outside. The figures are the
// tighter of two solves (integral tolerances 1e-11 and 1e-13 of their
// scales), their difference the error estimate.
// The exit pressure and the load also have closed forms over the roots of P
// (study/roll_newtonian_closed_form.h): where they are well conditioned the
// unknown is found on them first (the fine solve keeps the integrals' pass
// there when Newton's step from it is below the unknown's rounding), and the
// load mode's trials after the first take their loads from them; the
// integrals still give every figure and its estimate at the gap solved.
#include <optional>

#include "study/study_result.h"

namespace velmora::study {

// The case solved so, or nothing when it lies outside this path (another
// liquid, gap shape or cover; a blade in load mode without a converging
// angle) or its solve could not be certified: the collocation then solves it.
std::optional<Result> SolveNewtonianOnWinkler(const Case& c);

}  // namespace velmora::study
