#pragma once
// Everything the solver reads and writes for one calculation. The programs
// hold one instance for the process; every run overwrites it, never clears it.
#include "operating_condition.h"
#include "solution_tables.h"

namespace velmora {

struct TSolverState {
    TOperatingCondition Condition;
    TSolutionTables Tables;
    TSolveResult Result;
    double CurrentGap = 0.0;    // cm; gap at which PressureGradient evaluates
    double GradientStep = 0.0;  // Pa/cm; fixed step of the exit gradient
    int SearchPasses = 0;       // passes made by the last exit-gradient search
    int SweptPasses = 0;        // of those (and their re-runs), the ones swept over the grid
};

}  // namespace velmora
