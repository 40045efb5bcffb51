#pragma once
// What one run of the calculator came to: one value that every front end
// acts on without reading a message.
#include <optional>
#include <string>

#include "files/file_open_cause.h"
#include "solver/errors.h"

namespace velmora {

enum class RunResult {
    Accepted,          // the report is written whole
    InputRejected,     // a box's text is not a proper number; nothing was written
    FileNotOpened,     // the result file could not be opened; nothing was written
    InOutError,        // a write to the result file failed, or the file was removed or replaced
    CalculationError,  // the solver ended with an error; the file holds the conditions and headings
    Cancelled,         // the pass observer ended the search; the file holds the conditions and headings
};

// Which error ended the calculation (the solver's kinds).
using CalculationErrorKind = SolverErrorKind;

struct TRunOutcome {
    RunResult Result = RunResult::Accepted;
    int RejectedBox = -1;                          // InputRejected: the first box not read (a ConditionBox)
    FileOpenCause OpenCause = FileOpenCause::None;  // FileNotOpened
    int SystemError = 0;                           // FileNotOpened, InOutError: the errno behind it, or 0
    int IoCode = 0;                                // InOutError: the I/O failure code
    bool FileReplaced = false;                     // InOutError: the file was removed or replaced during the run
    std::optional<CalculationErrorKind> Kind;      // CalculationError
    // InOutError, CalculationError, Cancelled: the text of the failure as the
    // error display shows it, before its full stop.
    std::string Message;

    bool Accepted() const { return Result == RunResult::Accepted; }
    // A failure that the error display shows (as opposed to the message box).
    bool IsFailure() const {
        return Result == RunResult::InOutError || Result == RunResult::CalculationError ||
               Result == RunResult::Cancelled;
    }
};

}  // namespace velmora
