#pragma once
// Pressure peak, P/Pmax, dP/dx and the velocity profiles across the gap.
#include "solver_state.h"

namespace velmora {

// Derives Pmax, XPmax, PRatio, DPdx and V from the pressures and gaps the
// search left. Leaves X, H, P, Q, Hp and HpRatio unchanged.
void ComputeProfiles(TSolverState& state);

}  // namespace velmora
