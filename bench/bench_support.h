#pragma once
// Shared pieces of the benchmark programs: the cases measured and counters
// that report time per unit of work.
#include <benchmark/benchmark.h>

#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"
#include "solver/specialised_sweep.h"

namespace velmora::bench {

// The initial window values, and the same with a 60 mm blade (N = 6000).
inline TOperatingCondition DefaultCase() { return {4.0, 0.1, 0.5, 4.0, 50.0}; }
inline TOperatingCondition WideCase() { return {6.0, 0.1, 0.5, 4.0, 50.0}; }

// Seconds per unit of work: `units` per iteration, reported as time / units.
inline benchmark::Counter PerUnit(double units) {
    return benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A solved state for the case, by the general search.
inline TSolverState SolvedCase(const TOperatingCondition& c) {
    TSolverState s;
    s.Condition = c;
    SetGridCount(s);
    SearchExitGradient(s, TSearchOptions{TKernel::General});
    ComputeProfiles(s);
    return s;
}

}  // namespace velmora::bench
