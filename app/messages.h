#pragma once
// Texts the shell shows: the application title and the error display's message.
#include <exception>
#include <string>

#include "report/file_open_cause.h"
#include "velmora/version.h"

namespace velmora {

inline constexpr const char* ProgramVersion = "Velmora Version " VELMORA_VERSION;
inline constexpr const char* MainWindowCaption = "Velmora Analysis";

// The message box when the result file cannot be opened.
inline constexpr const char* CannotOpenMessage = "File can not open!";

// Title from the program file's name: the name without its folder, cut at
// its first ".", first character kept, the rest in lower case (A to Z only).
std::string ApplicationTitle(const std::string& programPath);

// Appends "." when the text is not empty and its last byte is above "."
// (a UTF-8 multi-byte character always is, like a double-byte one).
std::string WithFullStop(const std::string& message);

// The text the error display shows for a failure.
std::string ErrorDisplayText(const std::exception& failure);

// Why a file could not be opened, in plain English ("no such folder"),
// followed by the system's own message for `systemError` when there is one.
std::string OpenFailureReason(FileOpenCause cause, int systemError);

// What an I/O failure of this code means, in plain English ("the disk is
// full", "the file size limit was reached"); `systemError` is the errno
// behind it (0 when unknown), `replaced` that the file was removed or
// replaced during the run.
std::string InOutFailureReason(int code, int systemError, bool replaced);

}  // namespace velmora
