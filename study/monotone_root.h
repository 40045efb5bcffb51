#pragma once
// The root of a smooth monotone function of one variable: secant steps until
// the root is bracketed, then the Illinois variant of regula falsi.
#include <functional>

namespace velmora::study {

// Returns t with |g(t)| <= tolerance, starting at t0 (where g is g0) with a
// first step `step`. Throws StudyError (NotConverged) with `failure` when no
// root is found.
double MonotoneRoot(const std::function<double(double)>& g, double t0, double g0, double step,
                    double tolerance, const char* failure);

}  // namespace velmora::study
