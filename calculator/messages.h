#pragma once
// Every text the program shows a user, in one table: the title, the
// message box's and the error display's texts, and the texts for each kind
// of calculation error and each I/O failure code that the lower layers
// report. UTF-8; the Japanese texts are those of the error display.
#include <exception>
#include <string>

#include "files/failure_text.h"
#include "solver/errors.h"
#include "velmora/version.h"

namespace velmora {

inline constexpr const char* ProgramVersion = "Velmora Version " VELMORA_VERSION;
inline constexpr const char* MainWindowCaption = "Velmora Analysis";

// The message box when the result file cannot be opened.
inline constexpr const char* CannotOpenMessage = "File can not open!";
// The message box when a box's text is not a proper number.
inline constexpr const char* InputNotProperMessage = "Input data is not proper, try again!";
// The error display when the user cancelled a run.
inline constexpr const char* CancelledMessage = "The calculation was cancelled.";

// The error display's text for a calculation error (without its full stop).
std::string CalculationErrorMessage(SolverErrorKind kind);

// The error display's text for an I/O failure code (without its full stop).
std::string InOutErrorMessage(int code);

// The error display's text for a text that is not a number.
std::string ConvertErrorMessage(const std::string& text);

// Title from the program file's name: the name without its folder, cut at
// its first ".", first character kept, the rest in lower case (A to Z only).
std::string ApplicationTitle(const std::string& programPath);

// Appends "." when the text is not empty and its last byte is above "."
// (a UTF-8 multi-byte character always is, like a double-byte one).
std::string WithFullStop(const std::string& message);

// The text the error display shows for a failure: the table's text for
// the calculator's own failures, what() for any other, with its full stop.
std::string ErrorDisplayText(const std::exception& failure);

// Why a file could not be opened: OpenFailureReason in files/failure_text.h.

// What an I/O failure of this code means, in plain English ("the disk is
// full", "the file size limit was reached"); `systemError` is the errno
// behind it (0 when unknown), `replaced` that the file was removed or
// replaced during the run.
std::string InOutFailureReason(int code, int systemError, bool replaced);

}  // namespace velmora
