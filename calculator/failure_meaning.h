#pragma once
// Plain-English explanation of a failed calculation, for the command line and the Python module.
#include <string>

#include "calculator/run_outcome.h"
#include "solver/solver_state.h"

namespace velmora {

// What the failure means for these operating conditions, e.g. that a zero
// film speed gives no flow; empty when the message says it all.
std::string FailureMeaning(const TRunOutcome& outcome, const TSolverState& solver);

// The one line that names a run's failure: the report file `output` that
// could not be opened or written and why, or what the failed calculation
// means and its error text. The CLI and the Python module print it.
std::string FailureLine(const std::string& output, const TRunOutcome& outcome, const TSolverState& solver);

}  // namespace velmora
