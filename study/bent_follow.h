#pragma once
// The follower of a bent-mounted case (study/bent_blade.h): the discrete
// system's parameters from a case, and the continuation that takes the
// state from a rigid blade at a positive engagement to the case's stiffness
// and then to its engagement or its load, each step by Newton's method.
#include <string>

#include "study/bent_film.h"
#include "study/study_case.h"

namespace velmora::study {

// The smallest film the engine follows: below it the blade is taken to touch the web.
inline constexpr double kContactGap = 1e-9;  // m

// The web-frame problem of a case: c = 1/(D cos(theta)), L = l cos(theta).
BentProblem BentProblemOf(const Case& c);

// One step at the parameters `p` from `s` on n intervals (loosely, to 1e-6;
// the final grids polish it): Newton, then the exit put right (a face that
// lifts before the tip splits the film upstream; a split past the tip ends
// at the tip) and the grid regraded where the pressure's length moved.
// False, with `s` unchanged, when Newton fails. A step that holds covers the
// law's flow-curve table out to its wall stresses (and a margin).
bool FollowStep(const BentProblem& p, BentLaw& law, int n, BentState& s);

// The case's state on a coarse grid. Throws StudyError (NotConverged) with
// the reason: contact, a film thinning toward it, a blade that floats off,
// a load at or below the pond's share, or a balance that could not be
// followed.
BentState FollowBent(const BentProblem& target, BentLaw& law);

double BentMinGap(const BentProblem& p, const BentState& s);
// m as micrometres with three digits, for messages.
std::string MicrometreText(double m);

}  // namespace velmora::study
