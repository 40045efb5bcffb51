#pragma once
// Right-hand side of the Reynolds equation for the coating gap.
#include "runge_kutta_gill.h"
#include "solver_state.h"

namespace velmora {

// f[0] = 6 * Mu * U * (CurrentGap - 2 * Hp) / CurrentGap^3, in Pa/cm.
// Depends on neither x nor y; touches no other element of f.
void PressureGradient(const TSolverState& state, double x, const TRkgVector& y, TRkgVector& f);

// The same gradient for an explicit gap height h (formed identically).
double GradientAtGap(const TSolverState& state, double h);

}  // namespace velmora
