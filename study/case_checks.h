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

// `widening`: the gap opens toward the exit somewhere; `pressure_vanishes`:
// the load is zero within its error (the centre of pressure is nominal).
std::vector<std::string> Warnings(std::optional<double> reduced_reynolds, double gap_slope,
                                  double min_pressure, bool widening, bool pressure_vanishes);

}  // namespace velmora::study
