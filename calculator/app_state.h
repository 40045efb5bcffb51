#pragma once
// The run state of the application: held once by each program, overwritten
// by every run and never cleared.
#include "report/result_file.h"
#include "solver/solver_state.h"

namespace velmora {

struct TAppState {
    TSolverState Solver;  // operating condition, tables, results
    TReportState Report;  // LengthUnit, ResultFileName, FileOk
    bool InputOk = false;  // true when the last ReadConditions accepted all five values
};

}  // namespace velmora
