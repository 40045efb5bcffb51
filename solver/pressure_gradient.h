#pragma once
// Right-hand side of the Reynolds equation for the coating gap.
#include "runge_kutta_gill.h"
#include "solver_state.h"

namespace velmora {

// 6 Mu U, the factor of the gradient, in extended precision. Cannot fail
// for double operands.
inline long double GradientFactor(const TOperatingCondition& c) { return 6.0L * c.Mu * c.U; }

// The gradient a (h - hp2) / h^3 for a = GradientFactor and hp2 = 2 Hp,
// evaluated in this order in extended precision, before it is stored.
inline long double GradientValue(long double a, long double h, long double hp2) {
    return (a * (h - hp2)) / (h * h * h);
}

// f[0] = 6 * Mu * U * (CurrentGap - 2 * Hp) / CurrentGap^3, in Pa/cm.
// Depends on neither x nor y; touches no other element of f.
void PressureGradient(const TSolverState& state, double x, const TRkgVector& y, TRkgVector& f);

// The same gradient for an explicit gap height h (formed identically).
double GradientAtGap(const TSolverState& state, double h);

}  // namespace velmora
