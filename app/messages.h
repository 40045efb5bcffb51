#pragma once
// Texts the shell shows: the application title and the error display's message.
#include <exception>
#include <string>

#include "velmora/version.h"

namespace velmora {

inline constexpr const char* ProgramVersion = "Velmora Version " VELMORA_VERSION;
inline constexpr const char* MainWindowCaption = "Velmora Analysis";

// Title from the program file's name: the name without its folder, cut at
// its first ".", first character kept, the rest in lower case (A to Z only).
std::string ApplicationTitle(const std::string& programPath);

// Appends "." when the text is not empty and its last byte is above "."
// (a UTF-8 multi-byte character always is, like a double-byte one).
std::string WithFullStop(const std::string& message);

// The text the error display shows for a failure.
std::string ErrorDisplayText(const std::exception& failure);

}  // namespace velmora
