#pragma once
// Target mode (a wanted coat weight) for a blade as mounted (bevel or bent)
// or over a soft roll: the speed or the blade load that gives the wanted wet film
// Hp, each trial a mounted case solved in gap or load mode, found by the
// monotone root finder (study/monotone_root.h) in ln U or ln F.
//   solve for the speed: the holder placed by the case's load when it is
//     above zero (the blade floats), by its engagement or gaps otherwise;
//     the coat can turn with the speed, so the finder also scans;
//   solve for the load: Hp falls as the load presses the blade down.
// A wanted coat that no speed or load reaches ends in a StudyError
// (NotConverged, key process.target_coat_weight) that says how near the
// reachable coats come and where.
#include <functional>

#include "study/study_result.h"

namespace velmora::study {

// The wanted wet film thickness Hp of a target case, m.
double WetThicknessWanted(const Case& c);

// `solve` solves a mounted case in gap or load mode.
Result SolveMountedTarget(const Case& c, const std::function<Result(const Case&)>& solve);

}  // namespace velmora::study
