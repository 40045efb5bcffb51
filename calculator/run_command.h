#pragma once
// The one action that does work: from the typed texts to the result file.
#include <string>

#include "calculator/app_state.h"
#include "calculator/operating_conditions.h"
#include "calculator/run_outcome.h"
#include "calculator/screen.h"
#include "solver/exit_gradient_search.h"

namespace velmora {

// What a run is given besides its conditions: plain values, so that runs on
// two threads may differ. The separator is the one the condition texts are
// read with and the report is written with; the search's kernel also decides
// whether the report's digits come from the exact conversion (General).
struct TRunSettings {
    char Separator = '.';
    TSearchOptions Search;
};

// The process's settings: DecimalSeparator() (set by the front end at start)
// and the process kernel (VELMORA_KERNEL or the best this processor runs).
TRunSettings ProcessRunSettings(const TPassObserver& observer = {});

// One complete run without a screen: sets LengthUnit, reads the conditions,
// checks the grid size, writes the condition block and headings, solves and
// writes the rows and summary, stopping at the first step that fails. The
// observer is called after each pass of the search; returning false ends
// the run as Cancelled. Every way a run ends is returned; nothing leaves as
// an exception but a failure to allocate.
TRunOutcome RunCalculation(TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, const TRunSettings& settings);

// The same with the process's settings.
TRunOutcome RunCalculation(TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, const TPassObserver& observer = {});

// The same with the search's sweep chosen and the process's separator
// (benchmarks and tests compare the ways; the outcome is the same for every choice).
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
