#pragma once
// The root of a continuous monotone function of one variable: steps from t0
// that double until the sign changes (in the direction in which |g| falls),
// then the Illinois variant of regula falsi. g may return -inf or +inf for a
// point beyond which it cannot be evaluated (its sign still counts).
#include <functional>

namespace velmora::study {

// Returns t where g changes sign, to within `tolerance` in t (or where
// g(t) == 0). Throws StudyError (NotConverged) with `failure`.
double BracketRoot(const std::function<double(double)>& g, double t0, double step, double tolerance,
                   const char* failure);
// The same on a bracket [a, b] with g(a) = fa and g(b) = fb of opposite signs.
double IllinoisRoot(const std::function<double(double)>& g, double a, double fa, double b, double fb,
                    double tolerance, const char* failure);

}  // namespace velmora::study
