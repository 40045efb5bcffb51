#pragma once
// Bevel mounting: a rigid bevel of length L (blade.length, along the web) at
// the tip of an elastic free length l forms the gap. The holder clamps the
// blade at the angle theta to the web; the bevel's face meets the web at
//   alpha = theta - beta - phi
// (beta the bevel angle, phi the tip's rotation). The beam's tip is the
// bevel's middle; the film's load W (normal to the web) acts at its centre of
// pressure x_c and bends the free length by
//   F = W cos(theta), M = W (x_c - L/2),
//   w = F l^3 / 3D + M l^2 / 2D,  phi = F l^2 / 2D + M l / D,
// and the exit gap is H0 = e + w cos(theta) + phi L / 2 (e the engagement:
// the unloaded exit edge's height over the web). Gap mode: e given, H0 and
// phi solved; load mode: W given, H0 and phi solved, e follows.
#include <functional>

#include "study/study_result.h"

namespace velmora::study {

// The film of the case's liquid and speed under a bevel with the exit gap
// `exit_gap` and the angle `angle` to the web (rigid roll or soft).
using BevelFilm = std::function<Result(double exit_gap, double angle)>;
// The film under a bevel at `angle` whose exit gap carries the case's load
// (the engine's load mode), searched from `start`.
using LoadedBevelFilm = std::function<Result(double angle, double start)>;

// Solves a bevel-mounted case (mode gap or load) by a damped quasi-Newton
// iteration on (ln H0, phi), with a nested bracketed solve to fall back on.
// Throws StudyError.
Result SolveBevel(const Case& c, const BevelFilm& film, const LoadedBevelFilm& loaded);

// The tip deflection and rotation of the free length under a film load W at
// the centre of pressure x_c (the equations above), for checks and tests.
struct BevelBending {
    double w, phi;
};
BevelBending BendBevel(const Blade& b, double load, double centre_of_pressure);

// The tip rotation beyond which the small-slope beam is warned about, rad.
inline constexpr double kTipRotationLimit = 0.1;

}  // namespace velmora::study
