#pragma once
// The one action that does work: from the typed texts to the result file.
#include <string>

#include "calculator/app_state.h"
#include "calculator/operating_conditions.h"
#include "calculator/run_outcome.h"
#include "calculator/screen.h"
#include "solver/exit_gradient_search.h"

namespace velmora {

// One complete run without a screen: sets LengthUnit, reads the conditions,
// checks the grid size, writes the condition block and headings, solves and
// writes the rows and summary, stopping at the first step that fails. The
// observer is called after each pass of the search; returning false ends
// the run as Cancelled. Every way a run ends is returned; nothing leaves as
// an exception but a failure to allocate.
TRunOutcome RunCalculation(TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, const TPassObserver& observer = {});

// The same with the search's sweep chosen (benchmarks and tests compare the
// ways; the outcome is the same for every choice).
TRunOutcome RunCalculation(TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, const TSearchOptions& search);

// What the screen shows for an outcome: the message box for rejected input
// or a file that cannot be opened; the completion dialog and then the
// refreshed file list for an accepted run. Failures are left to the
// caller's error display.
void ShowOutcome(const TRunOutcome& outcome, IScreen& screen);

// RunCalculation followed by ShowOutcome.
TRunOutcome RunCalculation(TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, IScreen& screen, const TPassObserver& observer = {});

// The text of a failure as the error display shows it, with its full stop.
std::string ErrorDisplayText(const TRunOutcome& outcome);

}  // namespace velmora
