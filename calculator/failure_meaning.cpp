/*
 * Turns a finished run's outcome into English for the user. FailureLine picks the wording by
 * result, and for a failed calculation asks FailureMeaning, which looks into the solver state when
 * the error kind alone does not explain the cause. The state must therefore still be the one the
 * failing run left behind.
 */
#include "calculator/failure_meaning.h"

#include "calculator/messages.h"
#include "calculator/run_command.h"

namespace velmora {

namespace {

// Finds the cause by elimination, so the order matters: inputs first, then the grid, then the
// results. With both H0 and U zero only the gap is named, and L = 0 is caught before the empty
// grid it could also explain.
std::string ArithmeticMeaning(const TSolverState& s) {
    const TOperatingCondition& c = s.Condition;
    if (c.H0 == 0) return "the minimum gap H0 is zero, so the gradient step cannot be formed";
    if (c.U == 0) return "the film speed U is zero, so there is no flow and no coating thickness";
    if (c.Mu == 0) return "the viscosity is zero, so the flow rate cannot be formed";
    if (c.L == 0) return "the blade width L is zero, so the gap has no slope";
    if (s.Tables.N == 0) return "the blade width is shorter than half a grid step (0.005 mm), so there is no grid";
    if (s.Result.Pmax == 0) {
        return "the pressure is nowhere above zero (a uniform gap builds no pressure, a gap that widens "
               "towards the exit only sucks), so P/Pmax cannot be formed";
    }
    return "the gaps are zero or negative somewhere, or a value left the double range";
}

}  // namespace

std::string FailureMeaning(const TRunOutcome& outcome, const TSolverState& solver) {
    if (outcome.Result == RunResult::InOutError) return "the report file could not be written";
    // Kind is tested here because the switch below dereferences it.
    if (outcome.Result != RunResult::CalculationError || !outcome.Kind) return "";
    switch (*outcome.Kind) {
        case CalculationErrorKind::Overflow:
            return "a value exceeded the double range; the gap is probably far too small for these conditions";
        case CalculationErrorKind::ZeroDivide:
        case CalculationErrorKind::InvalidOp: return ArithmeticMeaning(solver);
        // An empty meaning makes FailureLine print the error text alone, without brackets.
        default: return "";
    }
}

std::string FailureLine(const std::string& output, const TRunOutcome& outcome, const TSolverState& solver) {
    switch (outcome.Result) {
        case RunResult::FileNotOpened:
            return output + ": " + CannotOpenMessage + " (" +
                   OpenFailureReason(outcome.OpenCause, outcome.SystemError) + ")";
        case RunResult::InOutError:
            return output + ": the report file could not be written: " +
                   InOutFailureReason(outcome.IoCode, outcome.SystemError, outcome.FileReplaced) + " (" +
                   ErrorDisplayText(outcome) + ")";
        default: {
            const std::string meaning = FailureMeaning(outcome, solver);
            return meaning.empty() ? ErrorDisplayText(outcome) : meaning + " (" + ErrorDisplayText(outcome) + ")";
        }
    }
}

}  // namespace velmora
