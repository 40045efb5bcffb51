#pragma once
// A film of any liquid under a plane blade over a Winkler cover, solved as
// quadratures. With h = h_rigid(x) + c p (c = t_c / E*), h_rigid = H1 + m x
// and G(Q, h) the local flow law's pressure gradient, the Reynolds equation
// dp/dx = G becomes the autonomous equation
//   dh/dx = F(h) = m + c G(Q, h),
// so h is monotone along the film and x and p are integrals over h:
//   x(h) = int dh / F,  p(h) = p_in + int G / F dh,
// from the inlet's h = H1 + c p_in to the exit's h = H0 (where p = 0).
// Q is the root of x(H0) = L (or p(H0) = 0), by the monotone root finder
// with Newton slopes (dF/dQ = c dG/dQ). Where a soft cover makes the gap
// stand nearly still at the inlet, the unknown is instead the log of the
// distance from the inlet's gap to the root r of F just beyond it (Q the
// flow rate that G(Q, r) = -m/c carries) and the variable ln|h - r|, with
// F near r from the mean of dG/dh over [r, h] (no cancellation). The
// integrals are adaptive 15-point Kronrod panels. The exit gap in load mode
// is one more root, outside. The figures are the tighter of two solves
// (integral tolerances 1e-10 and 1e-12 of their scales), their difference
// the error estimate.
#include <optional>

#include "study/study_result.h"

namespace velmora::study {

// The case solved so, or nothing where it lies outside this path (another
// gap shape or cover; a blade in load mode without a converging angle) or
// its solve could not be certified: the collocation then solves it.
// `tabulated` as for LocalFlowLaw: off only to check the table.
std::optional<Result> SolveLawOnWinkler(const Case& c, bool tabulated = true);

}  // namespace velmora::study
