#pragma once
// What the engine refuses to compute, and the warnings it attaches to a
// result whose figures lean on the model beyond its limits.
#include <optional>
#include <string>
#include <vector>

#include "study/gap.h"
#include "study/study_case.h"
#include "study/study_result.h"

namespace velmora::study {

// Throws StudyError (InvalidInput) naming the quantity at fault.
void CheckCase(const Case& c);
// Throws StudyError (InvalidInput) when the gap closes or turns negative.
void CheckGap(const Gap& gap);

// Limits of the model.
inline constexpr double kReynoldsLimit = 0.1;
inline constexpr double kSlopeLimit = 0.1;
inline constexpr double kVacuumPressure = -101325.0;  // Pa, gauge
// The narrowest film the engine is built and tested for (the exit gap's
// lower end in docs/physics.md's envelope): below it the blade and the web
// touch at their roughness and the smooth film no longer holds.
inline constexpr double kThinFilmGap = 0.5e-6;  // m

// `widening`: the gap opens toward the exit somewhere; `pressure_vanishes`:
// the load is zero within its error (the centre of pressure is nominal).
std::vector<std::string> Warnings(std::optional<double> reduced_reynolds, double gap_slope,
                                  double min_pressure, bool widening, bool pressure_vanishes);
// The warning for a film `gap` (m) thinner than kThinFilmGap; `what` names
// the gap ("The exit gap").
std::string ThinFilmWarning(const std::string& what, double gap);
// A solved case's warnings that every path shares (an exit gap below the
// envelope), appended to r.warnings; a bent blade's narrowest film is
// warned about by its own solve.
void AddEnvelopeWarnings(Result& r);

}  // namespace velmora::study
