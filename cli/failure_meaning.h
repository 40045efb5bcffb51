#pragma once
// Plain-English explanation of a failed calculation, for the command line.
#include <string>

#include "app/run_outcome.h"
#include "solver/solver_state.h"

namespace velmora::cli {

// What the failure means for these operating conditions, e.g. that a zero
// film speed gives no flow; empty when the message says it all.
std::string FailureMeaning(const TRunOutcome& outcome, const TSolverState& solver);

}  // namespace velmora::cli
