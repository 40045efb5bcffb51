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

}  // namespace

TRunOutcome RunCalculation(TAppState& state, TLengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, const TPassObserver& observer) {
    (void)observer;  // handed to the search once it takes one
    state.Report.LengthUnit = unit;

    TQuietScreen quiet;
    ReadConditions(state, texts, quiet);
    if (!state.InputOk) {
        TRunOutcome outcome;
        outcome.Result = RunResult::InputRejected;
        outcome.RejectedBox = RejectedBox(texts, unit);
        return outcome;
    }

    state.Report.ResultFileName = fileName;
    try {
        // A width the tables refuse ends the run before the file is touched.
        (void)GridCount(state.Solver.Condition.L);

        TResultFile file;
        const FileOpenCause cause = WriteConditions(state.Report, file, state.Solver.Condition);
        if (cause != FileOpenCause::None) {
            TRunOutcome outcome;
            outcome.Result = RunResult::FileNotOpened;
            outcome.OpenCause = cause;
            outcome.SystemError = file.SystemError();
            return outcome;
        }
        WriteTableHeader(state.Report, file);

        SetGridCount(state.Solver);
        SearchExitGradient(state.Solver);
        ComputeProfiles(state.Solver);

        WriteResults(state.Report, file, state.Solver.Tables, state.Solver.Result);
    } catch (const EInOutError& failure) {
        TRunOutcome outcome = Failure(RunResult::InOutError, failure);
        outcome.IoCode = failure.Code();
        outcome.SystemError = failure.SystemError();
        outcome.FileReplaced = dynamic_cast<const EFileReplaced*>(&failure) != nullptr;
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
    }
    return {};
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

TRunOutcome RunCalculation(TAppState& state, TLengthUnit unit, const TConditionTexts& texts,
                           const std::string& fileName, IScreen& screen, const TPassObserver& observer) {
    const TRunOutcome outcome = RunCalculation(state, unit, texts, fileName, observer);
    ShowOutcome(outcome, screen);
    return outcome;
}

std::string ErrorDisplayText(const TRunOutcome& outcome) { return WithFullStop(outcome.Message); }

}  // namespace velmora
