#pragma once
// Plain-English explanation of a failed calculation, for the command line.
#include <exception>
#include <string>

#include "solver/solver_state.h"

namespace velmora::cli {

// What the failure means for these operating conditions, e.g. that a zero
// film speed gives no flow.
std::string FailureMeaning(const std::exception& failure, const TSolverState& solver);

}  // namespace velmora::cli
