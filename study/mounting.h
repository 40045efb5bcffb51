#pragma once
// Cases whose blade bends (bevel and bent mountings) or whose roll gives way (a soft
// cover): their checks and their solve, on top of the rigid engine.
#include "study/study_case.h"
#include "study/study_result.h"

namespace velmora::study {

bool IsMounted(const Case& c);
// Throws StudyError (InvalidInput) naming the quantity at fault, also for
// what is not available (a bevel of a gap table, a bent blade over a
// half-space cover).
void CheckMounting(const Case& c);
// Solve() of a mounted case. Throws StudyError.
Result SolveMounted(const Case& c);

}  // namespace velmora::study
