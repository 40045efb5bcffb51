#pragma once
// Command line of velmora-cli.
#include <optional>
#include <string>

#include "app/operating_conditions.h"

namespace velmora::cli {

// Exit statuses.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // file cannot be opened or written, calculation error
inline constexpr int ExitUsage = 2;    // usage error or rejected input

struct TCliOptions {
    TLengthUnit Unit = luMm;
    TConditionTexts Texts;  // defaults are the window's
    std::string Output = "result.txt";
    std::optional<std::string> Csv;  // file for the table as CSV, when asked for
    std::optional<char> DecimalSeparator;
    bool Help = false;
    bool Version = false;
};

// The option that sets a condition box, for messages ("--speed").
const char* OptionForBox(int box);

// Parses argv; throws TUsageError with a one-line message on a bad command line.
struct TUsageError {
    std::string Message;
};
TCliOptions ParseCommandLine(int argc, const char* const* argv);

std::string UsageText();

}  // namespace velmora::cli
