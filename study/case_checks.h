#pragma once
// What the engine refuses to compute, and the warnings it attaches to a
// result whose figures lean on the model beyond its limits.
#include <optional>
#include <string>
#include <vector>

#include "study/gap.h"
#include "study/study_case.h"

namespace velmora::study {

// Throws StudyError (InvalidInput) naming the quantity at fault.
void CheckCase(const Case& c);
// Throws StudyError (InvalidInput) when the gap closes or turns negative.
void CheckGap(const Gap& gap);

// Limits of the model.
inline constexpr double kReynoldsLimit = 0.1;
inline constexpr double kSlopeLimit = 0.1;
inline constexpr double kVacuumPressure = -101325.0;  // Pa, gauge

// `widens`: the exit gap is wider than the inlet gap.
std::vector<std::string> Warnings(std::optional<double> reduced_reynolds, double gap_slope,
                                  double min_pressure, bool widens);

}  // namespace velmora::study
