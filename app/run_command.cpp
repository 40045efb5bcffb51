/*
 * Carries out one calculation from the typed texts to the finished result file and reports how it
 * ended as a TRunOutcome. Run does the work: it checks the input, writes the conditions, solves
 * and writes the results, turning the expected exceptions into outcomes. The two RunCalculation
 * overloads differ in what reaches the screen: one keeps silent, the other passes the screen on
 * and then calls ShowOutcome.
 */
#include "run_command.h"

#include <cerrno>

#include "app/messages.h"
#include "report/report_errors.h"
#include "report/result_file.h"
#include "solver/errors.h"
#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"

namespace velmora {

namespace {

// Collects what the writer would show, so that the run decides what the
// screen gets.
class TWriterMessages : public IScreen {
public:
    bool CannotOpen = false;
    void ShowMessage(const std::string&) override { CannotOpen = true; }
    void ShowCompletionDialog() override {}
    void RefreshFileList() override {}
};

// Discards whatever it is told to show, for callers that learn the result from the outcome
// instead.
class TQuietScreen : public IScreen {
public:
    void ShowMessage(const std::string&) override {}
    void ShowCompletionDialog() override {}
    void RefreshFileList() override {}
};

TRunOutcome Failure(RunResult result, const Exception& failure) {
    TRunOutcome outcome;
    outcome.Result = result;
    outcome.Message = failure.what();
    return outcome;
}

TRunOutcome CalculationFailure(CalculationErrorKind kind, const Exception& failure) {
    TRunOutcome outcome = Failure(RunResult::CalculationError, failure);
    outcome.Kind = kind;
    return outcome;
}

// The run; later phases that cannot open the file show it on `midRun`.
TRunOutcome Run(TAppState& state, TLengthUnit unit, const TConditionTexts& texts, const std::string& fileName,
                IScreen& midRun, const TPassObserver& observer) {
    // Set before the texts are read, so that the state already holds the unit they were typed in.
    state.Report.LengthUnit = unit;

    TQuietScreen quiet;
    // Messages from the check are dropped here; ShowOutcome shows the rejection once, from the
    // outcome.
    ReadConditions(state, texts, quiet);
    if (!state.InputOk) {
        TRunOutcome outcome;
        outcome.Result = RunResult::InputRejected;
        outcome.RejectedBox = RejectedBox(texts, unit);
        return outcome;
    }

    // Reached only with accepted input, so a rejected run leaves the previous file name in the
    // state.
    state.Report.ResultFileName = fileName;
    try {
        TWriterMessages writer;
        // The file is tried before the solver starts, so a name that cannot be opened is reported
        // without waiting for a calculation.
        WriteConditions(state.Report, state.Solver.Condition, writer);
        if (!state.Report.FileOk) {
            TRunOutcome outcome;
            outcome.Result = RunResult::FileNotOpened;
            outcome.OpenCause = FileOpenCause::Other;
            return outcome;
        }
        WriteTableHeader(state.Report, midRun);

        SetGridCount(state.Solver);
        SearchExitGradient(state.Solver, observer);
        ComputeProfiles(state.Solver);

        // Uses the tables and the result that the solver steps above leave in the state, so it has
        // to come last.
        WriteResults(state.Report, state.Solver.Tables, state.Solver.Result, midRun);
    } catch (const EInOutError& failure) {
        // Keeps the I/O code beside the message. Exception types not caught here pass on to the
        // caller.
        TRunOutcome outcome = Failure(RunResult::InOutError, failure);
        outcome.IoCode = failure.Code();
        return outcome;
    } catch (const EZeroDivide& failure) {
        return CalculationFailure(CalculationErrorKind::ZeroDivide, failure);
    } catch (const EInvalidOp& failure) {
        return CalculationFailure(CalculationErrorKind::InvalidOp, failure);
    } catch (const EOverflow& failure) {
        return CalculationFailure(CalculationErrorKind::Overflow, failure);
    } catch (const EGridSizeError& failure) {
        return CalculationFailure(CalculationErrorKind::GridSize, failure);
    } catch (const ENotConverged& failure) {
        return CalculationFailure(CalculationErrorKind::NotConverged, failure);
    } catch (const ECancelled&) {
        TRunOutcome outcome;
        outcome.Result = RunResult::Cancelled;
        // Already ends with a full stop, so ErrorDisplayText adds none.
        outcome.Message = "The calculation was cancelled.";
        return outcome;
    }
    // No branch assigns Accepted, so the untouched default outcome stands for success.
    return {};
}

}  // namespace

TRunOutcome RunCalculation(TAppState& state, TLengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, const TPassObserver& observer) {
    TQuietScreen quiet;
    return Run(state, unit, texts, fileName, quiet, observer);
}

void ShowOutcome(const TRunOutcome& outcome, IScreen& screen) {
    switch (outcome.Result) {
        case RunResult::InputRejected: screen.ShowMessage(InputNotProperMessage); break;
        case RunResult::FileNotOpened: screen.ShowMessage(CannotOpenMessage); break;
        case RunResult::Accepted:
            screen.ShowCompletionDialog();
            screen.RefreshFileList();
            break;
        // Calculation errors, I/O errors and cancellation show nothing here; their message stays
        // in the outcome for the caller to display.
        default: break;
    }
}

TRunOutcome RunCalculation(TAppState& state, TLengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, IScreen& screen, const TPassObserver& observer) {
    const TRunOutcome outcome = Run(state, unit, texts, fileName, screen, observer);
    ShowOutcome(outcome, screen);
    return outcome;
}

std::string ErrorDisplayText(const TRunOutcome& outcome) { return WithFullStop(outcome.Message); }

}  // namespace velmora
