#pragma once
// The film over a soft-covered backing roll: the cover gives way by
// delta(x) under the pressure (Winkler: c p(x), c = t_c / E*; or the
// half-space, study/cover_compliance.h), so the gap is
//   h(x) = h_rigid(x) + delta(x),
// and the pressure solves dp/dx = G(Q, h(x)) with p(0) = p_in, p(L) = 0
// (G the local flow law of the liquid). The pressure is a polynomial on
// Chebyshev nodes on each smooth piece of the gap; the equation is imposed
// at the nodes (collocation) and the nodes' pressures and Q are solved
// together by Newton's method (implicit: the stiffness of a soft cover costs
// nothing), from a rigid roll's pressure and through a continuation in the
// compliance where the plain Newton fails. The nodes are doubled until two
// solutions agree; their difference is the error estimate.
#include <string>

#include "study/study_result.h"

namespace velmora::study {

// Solves a gap-mode case on its roll (c.roll.cover_thickness > 0), or a
// load-mode one whose blade has its angle (the exit gap solved with the
// pressure, in the same Newton iteration). A Newtonian liquid under a plane
// blade over a Winkler cover is solved by quadratures
// (study/roll_newtonian.h); every other case, and one that path cannot
// certify, by the collocation. Throws StudyError, also when the cover closes
// the gap (contact).
Result SolveOnRoll(const Case& c);
// The collocation alone (the second discretisation of the quadratures).
// `degree` fixes the polynomial's degree a piece (even, >= 4) and turns the
// refinement off; 0 refines.
Result CollocateOnRoll(const Case& c, int degree = 0);

// A cover strain p / E* beyond which the linear cover is warned about.
inline constexpr double kCoverStrainLimit = 0.1;
// The warning for a cover squeezed beyond it (max_strain the largest |p| / E*).
std::string CoverStrainWarning(double max_strain);

}  // namespace velmora::study
