#pragma once
// Shooting search for the exit pressure gradient that makes the inlet
// pressure change sign.
#include <functional>
#include <utility>

#include "solver_state.h"

namespace velmora {

// A side's secant counter may reach this and the search goes on; one more ends it.
inline constexpr int MaxSecantsPerSide = 10;

// Passes after which a search that has not ended is given up. A physical case
// needs about 100 * |1 - 2 * HpRatio| passes of fixed steps and then a few
// secant passes (at most 22).
inline constexpr int MaxSearchPasses = 1000;

// Called after each pass that leaves the search going, with the number of
// passes made so far; returning false ends the search with ECancelled.
using TPassObserver = std::function<bool(int pass)>;

// How the search sweeps the grid on each pass.
enum class TSweepMethod {
    General,         // RungeKuttaGillStep at every interval, the gradient at every stage
    Specialised,     // the fast loop where the processor allows it, else SpecialisedX87
    SpecialisedX87,  // the same step written once for a constant gradient, extended precision only
};

// Whether the search may decide a pass from the signs of its inlet pressures
// alone (see inlet_pressure_estimate.h), sweeping it only when the value is
// needed. Only with a specialised sweep; the outcome is the same either way.
enum class TPassSkipping { Off, DecidedPasses };

struct TSearchOptions {
    explicit TSearchOptions(TSweepMethod method = TSweepMethod::Specialised,
                            TPassSkipping skipping = TPassSkipping::DecidedPasses, TPassObserver observer = {})
        : Method(method), Skipping(skipping), Observer(std::move(observer)) {}
    TSweepMethod Method;
    TPassSkipping Skipping;
    TPassObserver Observer;  // may be empty
};

// Runs the search over the grid of Tables.N intervals. On return X, H, P, Q,
// Hp and HpRatio all belong to the last pass, made with one exit gradient G,
// and DPdx[N] holds the last G. Arithmetic failures leave the tables as the
// failing pass had written them; a search that reaches MaxSearchPasses throws
// ENotConverged, and so does one that provably would (see the .cpp), with
// the tables and SearchPasses as at MaxSearchPasses. A search the observer
// ends throws ECancelled, the tables left as the last swept pass wrote them.
// SearchPasses counts the passes made, SweptPasses the sweeps over the grid
// they took (passes decided from the signs of their inlet pressures alone
// take none).
void SearchExitGradient(TSolverState& state, const TPassObserver& observer = {});

// The same with a chosen sweep; the outcome is the same for every choice.
void SearchExitGradient(TSolverState& state, const TSearchOptions& options);

}  // namespace velmora
