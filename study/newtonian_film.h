#pragma once
// The film of a Newtonian liquid under a rigid gap, every figure from eight
// integrals of the gap. With Hp = Q/U the pressure gradient is
//   G = 6 mu U (h - 2 Hp) / h^3 = 6 mu U (e - D) / h^3,
// e = h - H0 (Gap::Rise) and D = 2 Hp - H0 = (integral of e/h^3 + p_in/(6 mu U)) / I3,
// so the gradient of a nearly parallel gap, a small difference of two large
// terms, is never formed by subtraction: every figure keeps its relative
// accuracy as H1/H0 -> 1. The integrals (y = 1/h, arm L - x, moment arm
// (L^2 - x^2)/2) are
//   I1, I2, I3 = int y, y^2, y^3;  A3, M3 = int arm y^3, moment y^3;
//   E0, EA, EM = int e y^3, arm e y^3, moment e y^3,
// taken for a plane or exponential gap with |H1/H0 - 1| <= kSeriesReach from
// their series in H1/H0 - 1 (the expansion about the parallel gap), and
// otherwise by adaptive Gauss-Kronrod quadrature between the gap's breaks.
// Each figure's error estimate carries the integrals' errors (the series'
// tail or the quadrature's estimate) and the roundings of the sums.
#include "study/film.h"

namespace velmora::study {

// Plane and exponential gaps at most this far from parallel take the series.
inline constexpr double kSeriesReach = 0.1;

// How the integrals were taken (for tests and benchmarks).
enum class NewtonianIntegrals { Series, Quadrature };

// For mu > 0, speed > 0 and a gap that is open everywhere. Throws StudyError
// (NotConverged) when the quadrature does not converge. With `slopes`, a
// gap taken by quadrature also gets each figure's slope in H0 at the tilt
// held (FilmSolution::exit_gap_slope, from the same integrals with one more
// power of 1/h; NaN for a pressure extreme at a stationary point); the
// series leaves them NaN.
FilmSolution NewtonianFilm(const Gap& gap, double mu, double speed, double inlet_pressure, bool slopes = false,
                           NewtonianIntegrals* used = nullptr);

}  // namespace velmora::study
