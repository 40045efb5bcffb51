#include "run_command.h"

#include "calculator/messages.h"
#include "report/report_errors.h"
#include "report/result_file.h"
#include "solver/errors.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"

namespace velmora {

TRunOutcome RunCalculation(TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, const TSearchOptions& search) {
    TRunOutcome outcome;
    state.Report.LengthUnit = unit;

    outcome.RejectedBox = ReadConditions(state, texts);
    if (!state.InputOk) {
        outcome.Result = RunResult::InputRejected;
        return outcome;
    }

    state.Report.ResultFileName = fileName;
    try {
        // A width the tables refuse ends the run before the file is touched.
        (void)GridCount(state.Solver.Condition.L);

        TResultFile file;
        const FileOpenCause cause = WriteConditions(state.Report, file, state.Solver.Condition);
        if (cause != FileOpenCause::None) {
            outcome.Result = RunResult::FileNotOpened;
            outcome.OpenCause = cause;
            outcome.SystemError = file.SystemError();
            return outcome;
        }
        WriteTableHeader(state.Report, file);

        SetGridCount(state.Solver);
        SearchExitGradient(state.Solver, search);
        ComputeProfiles(state.Solver);

        WriteResults(state.Report, file, state.Solver.Tables, state.Solver.Result);
    } catch (const EInOutError& failure) {
        outcome.Result = RunResult::InOutError;
        outcome.IoCode = failure.Code();
        outcome.SystemError = failure.SystemError();
        outcome.FileReplaced = dynamic_cast<const EFileReplaced*>(&failure) != nullptr;
        outcome.Message = InOutErrorMessage(failure.Code());
    } catch (const ECalculationError& failure) {
        const bool cancelled = failure.Kind() == SolverErrorKind::Cancelled;
        outcome.Result = cancelled ? RunResult::Cancelled : RunResult::CalculationError;
        if (!cancelled) outcome.Kind = failure.Kind();
        outcome.Message = CalculationErrorMessage(failure.Kind());
    }
    return outcome;
}

TRunOutcome RunCalculation(TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, const TPassObserver& observer) {
    return RunCalculation(state, unit, texts, fileName,
                          TSearchOptions(ActiveKernel(), TPassSkipping::DecidedPasses, observer));
}

void ShowOutcome(const TRunOutcome& outcome, IScreen& screen) {
    switch (outcome.Result) {
        case RunResult::InputRejected: screen.ShowMessage(InputNotProperMessage); break;
        case RunResult::FileNotOpened: screen.ShowMessage(CannotOpenMessage); break;
        case RunResult::Accepted:
            screen.ShowCompletionDialog();
            screen.RefreshFileList();
            break;
        default: break;
    }
}

TRunOutcome RunCalculation(TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, IScreen& screen, const TPassObserver& observer) {
    const TRunOutcome outcome = RunCalculation(state, unit, texts, fileName, observer);
    ShowOutcome(outcome, screen);
    return outcome;
}

std::string ErrorDisplayText(const TRunOutcome& outcome) { return WithFullStop(outcome.Message); }

}  // namespace velmora
