#pragma once
// The one action that does work: from the typed texts to the result file.
#include <string>

#include "app/app_state.h"
#include "app/operating_conditions.h"
#include "report/screen.h"

namespace velmora {

// One complete run: sets LengthUnit, reads the conditions, writes the
// condition block and headings, solves, writes the rows and summary, shows
// the completion dialog and refreshes the file list, stopping at the first
// step that fails. Rejected input and a result file that cannot be created
// end the run quietly after their message; arithmetic errors, write errors
// and the solver's own errors leave as exceptions.
void RunCalculation(TAppState& state, TLengthUnit unit, const TConditionTexts& texts, const std::string& fileName,
                    IScreen& screen);

}  // namespace velmora
