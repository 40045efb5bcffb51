#pragma once
// The film over a soft-covered backing roll (Winkler): the cover gives way
// by p t_c / E* where the pressure is p, so the gap is
//   h(x) = h_rigid(x) + c p(x),  c = t_c / E*,
// and the pressure solves dp/dx = G(Q, h(x, p)) with p(0) = p_in, p(L) = 0
// (G the local flow law of the liquid). For a given Q this is an initial
// value problem; p(L) falls as Q rises (G does), so Q is found by a
// bracketed root in Q. The problem is integrated by the classical fourth-order
// Runge-Kutta rule on each smooth piece of the gap, the steps halved until
// two successive solutions agree (Richardson), which is also the error estimate.
#include "study/study_result.h"

namespace velmora::study {

// Solves a gap-mode case on its roll (c.roll.cover_thickness > 0). `steps`
// fixes the number of steps a piece (even, > 0) and turns the refinement
// off; 0 refines. Throws StudyError, also when the cover closes the gap.
Result SolveOnRoll(const Case& c, int steps = 0);

// A cover strain p / E* beyond which the linear cover is warned about.
inline constexpr double kCoverStrainLimit = 0.1;

}  // namespace velmora::study
