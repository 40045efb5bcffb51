#pragma once
// The rigid film that a stiff bent blade's figures are corrected from
// (study/bent_blade.h): the rigid engine's plane gap of the same holder, the
// free length's run along the web at the holder angle from the engagement
// (by load: the exit gap that carries the load), with its figures' errors;
// and the deflection's share of the gap, which says whether the correction
// gains (below kCorrectedShare).
#include <optional>

#include "study/bent_blade.h"
#include "study/bent_film.h"

namespace velmora::study {

struct RigidReference {
    BentFigures value, error;  // the figures in the bent film's terms, and their errors
};

// The rigid engine's film of the case's holder; none over a soft roll, at an
// engagement at or below the web, or where the rigid engine finds no film.
std::optional<RigidReference> RigidOf(const Case& c, const BentProblem& p);

// The deflection's largest share of the film's narrowest gap.
double DeflectionShare(const BentProblem& p, const BentState& s);

// Up to this share of the gap the bent film is taken as the rigid one's
// correction: beyond it the two grids' errors no longer cancel well enough
// to gain by it.
inline constexpr double kCorrectedShare = 0.1;

}  // namespace velmora::study
