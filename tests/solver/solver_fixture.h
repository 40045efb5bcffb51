#pragma once
// Solving a case the way a run does: grid count, search, profiles.
#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"

namespace velmora::testing {

inline TOperatingCondition DefaultCondition() { return {4.0, 0.1, 0.5, 4.0, 50.0}; }

// With the process's kernel unless another is given.
inline void Solve(TSolverState& s, const TSearchOptions& search = TSearchOptions()) {
    SetGridCount(s);
    SearchExitGradient(s, search);
    ComputeProfiles(s);
}

inline TSolverState Solved(const TOperatingCondition& c, const TSearchOptions& search = TSearchOptions()) {
    TSolverState s;
    s.Condition = c;
    Solve(s, search);
    return s;
}

}  // namespace velmora::testing
