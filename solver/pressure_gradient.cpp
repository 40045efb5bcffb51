#include "pressure_gradient.h"

#include "fpu.h"

namespace velmora {

double GradientAtGap(const TSolverState& state, double h) {
    const long double a = 6.0L * state.Condition.Mu * state.Condition.U;
    const long double b = h - 2.0L * state.Result.Hp;
    const long double gap = h;
    return fpu::Store((a * b) / (gap * gap * gap));
}

void PressureGradient(const TSolverState& state, double /*x*/, const TRkgVector& /*y*/, TRkgVector& f) {
    f[0] = GradientAtGap(state, state.CurrentGap);
}

}  // namespace velmora
