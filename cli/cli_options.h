#pragma once
// Command line of velmora-cli: the calculator's options, and the hook
// through which subcommands join the same command line.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculator/operating_conditions.h"

namespace CLI {
class App;
}

namespace velmora::cli {

// Exit statuses.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // file cannot be opened or written, calculation error
inline constexpr int ExitUsage = 2;    // usage error or rejected input

struct TCliOptions {
    LengthUnit Unit = LengthUnit::Millimetre;
    TConditionTexts Texts;  // defaults are the window's
    std::array<bool, ConditionBoxCount> BoxGiven{};  // the boxes set on the command line
    std::string Output = "result.txt";
    std::optional<std::string> Csv;  // file for the table as CSV, when asked for
    std::optional<char> DecimalSeparator;
    bool Help = false;
    bool Version = false;
};

// The option that sets a condition box, for messages ("--speed").
const char* OptionForBox(int box);

// A bad command line, with its one-line message.
struct TUsageError {
    std::string Message;
};

// A subcommand of velmora-cli. Add registers it on the command line (its
// name, options and one line of help) and returns what runs, after a
// successful parse, when the subcommand was given; that returns the exit
// status. A usage error inside it throws TUsageError.
struct TSubcommand {
    const char* Name;
    const char* Summary;  // one line for --help
    std::function<std::function<int()>(CLI::App& subcommand)> Add;
};

// The subcommands velmora-cli knows, in the order --help lists them.
const std::vector<TSubcommand>& Subcommands();

// The parsed command line: the calculator's options, or the subcommand to run.
struct TCommandLine {
    TCliOptions Options;
    std::function<int()> Subcommand;  // empty when the calculator runs
};

// Parses argv; throws TUsageError with a one-line message on a bad command
// line. `subcommands` defaults to Subcommands().
TCommandLine ParseCommandLine(int argc, const char* const* argv);
TCommandLine ParseCommandLine(int argc, const char* const* argv, const std::vector<TSubcommand>& subcommands);

// The text of --help, listing `subcommands` when there are any.
std::string UsageText(const std::vector<TSubcommand>& subcommands);
std::string UsageText();

}  // namespace velmora::cli
