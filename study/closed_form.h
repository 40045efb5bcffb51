#pragma once
// Closed-form pressure of a Newtonian liquid under a plane or exponential
// blade, for the front ends to draw beside the engine's p(x).
#include <optional>
#include <span>
#include <vector>

#include "study/study_case.h"

namespace velmora::study {

// p(x) at each of `x` (m from the inlet) for the gap of `c` (H0, H1 or the
// angle, as solved: pass Result::inputs), with p(0) = p_in and p(L) = 0:
//   dp/dx = 6 mu U / h^2 - 12 mu Q / h^3,
//   p(x)  = p_in + 6 mu U I2(x) - 12 mu Q I3(x),  Ik(x) = integral of h^-k from 0 to x,
//   Q     = (p_in + 6 mu U I2(L)) / (12 mu I3(L)).
// Plane gap h = H1 + (H0 - H1) x / L:  I2 = x / (H1 h),  I3 = x (H1 + h) / (2 H1^2 h^2).
// Exponential h = H1 e^(-k x), k = ln(H1/H0) / L:  I2 = expm1(2 k x) / (2 k H1^2),
//   I3 = expm1(3 k x) / (3 k H1^3)  (x / H1^2 and x / H1^3 when k = 0).
// nullopt for another liquid or shape, or a gap that is not positive.
std::optional<std::vector<double>> ClosedFormPressure(const Case& c, const std::vector<double>& x);
// The same from the gap's own numbers (the liquid Newtonian, of viscosity
// mu), into p (of x's size); false where the above gives nullopt.
bool ClosedFormPressure(GapShape shape, double length, double h0, double h1, double mu, double speed, double p_in,
                        std::span<const double> x, std::span<double> p);

}  // namespace velmora::study
