#pragma once
// Shooting search for the exit pressure gradient that makes the inlet
// pressure change sign.
#include "solver_state.h"

namespace velmora {

// A side's secant counter may reach this and the search goes on; one more ends it.
inline constexpr int MaxSecantsPerSide = 10;

// Passes after which a search that has not ended is given up. A physical case
// needs about 100 * |1 - 2 * HpRatio| passes of fixed steps and then a few
// secant passes (at most 22).
inline constexpr int MaxSearchPasses = 1000;

// Runs the search over the grid of Tables.N intervals. On return X, H, P, Q,
// Hp and HpRatio all belong to the last pass, made with one exit gradient G,
// and DPdx[N] holds the last G. Arithmetic failures leave the tables as the
// failing pass had written them; a search that reaches MaxSearchPasses throws
// ENotConverged. SearchPasses counts the passes made, SweptPasses the sweeps
// over the grid they took (passes decided from the signs of their inlet
// pressures alone take none; see specialised_sweep.h).
void SearchExitGradient(TSolverState& state);

}  // namespace velmora
