#pragma once
// One step of the classical Runge–Kutta–Gill method for up to ten equations,
// with PressureGradient as the derivative routine.
#include <array>

namespace velmora {

struct TSolverState;

inline constexpr int RkgMaxEquations = 10;
using TRkgVector = std::array<double, RkgMaxEquations>;

// Step of the integration along the grid, from the exit towards the inlet.
inline constexpr double IntegrationStep = -0.001;  // cm

// Gill's stage coefficients, held at extended precision as written.
inline constexpr long double RkgC1 = 0.29289321881L;   // 1 - 1/sqrt(2)
inline constexpr long double RkgC2 = 0.12132034356L;   // 3/sqrt(2) - 2
inline constexpr long double RkgC3 = 0.58578643763L;   // 2 - sqrt(2)
inline constexpr long double RkgC4 = 1.7071067812L;    // 1 + 1/sqrt(2)
inline constexpr long double RkgC5 = -4.1213203436L;   // -(2 + 3/sqrt(2))
inline constexpr long double RkgC6 = 3.4142135624L;    // 2 + sqrt(2)

// Advances y[0..n-1] from x to x + h. n <= 0 leaves y unchanged; callers keep
// n at most RkgMaxEquations.
void RungeKuttaGillStep(const TSolverState& state, int n, TRkgVector& y, double x, double h);

}  // namespace velmora
