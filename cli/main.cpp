// velmora-cli: the batch front end over the desktop program's run command.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "calculator/app_state.h"
#include "calculator/messages.h"
#include "report/result_analysis.h"
#include "calculator/run_command.h"
#include "cli/cli_options.h"
#include "calculator/failure_meaning.h"
#include "report/table_csv.h"
#include "report/decimal_separator.h"
#include "report/unit_factors.h"
#include "files/write_target.h"
#include "report/number_notation.h"

using namespace velmora;
using namespace velmora::cli;

namespace {

// One line on standard error: control characters of typed texts and names
// (a line feed above all) are shown as \n, \r, \t or \xHH.
void Fail(const std::string& line) {
    std::string shown;
    for (const char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            shown += hex;
        } else {
            shown += c;
        }
    }
    std::cerr << "velmora-cli: " << shown << '\n';
}

void PrintSummary(const TAppState& state) {
    const TSolveResult& r = state.Solver.Result;
    const long double length = LengthFactor(state.Report.LengthUnit);
    const std::string lu = LengthUnitName(state.Report.LengthUnit);
    std::cout << "Flow rate Q        = " << GeneralNotation(r.Q * length * length) << " " << lu << "3/s." << lu << '\n'
              << "Coating thickness  = " << GeneralNotation(r.Hp * length) << " " << lu << '\n'
              << "Hp/H0              = " << GeneralNotation(r.HpRatio) << '\n'
              << "Pmax               = " << GeneralNotation(r.Pmax) << " Pa at x = "
              << GeneralNotation(static_cast<double>(r.XPmax * length)) << " " << lu << '\n';

    // Derived from the run's tables at full precision.
    const TTableAnalysis a = AnalyseTable(TableOf(state.Solver));
    std::cout << "Blade load W       = " << GeneralNotation(a.LoadNPerM) << " " << BladeLoadUnit << '\n';
    std::cout << "Centre of pressure = ";
    if (a.CentreOfPressure) {
        std::cout << GeneralNotation(*a.CentreOfPressure * length) << " " << lu << " from the inlet edge\n";
    } else {
        std::cout << "none (no load)\n";
    }
    std::cout << "Closed-form Hp     = ";
    if (a.HpDifference) {
        std::cout << GeneralNotation(a.ClosedForm.Hp * length) << " " << lu << " (relative difference of Hp "
                  << ExponentNotation(*a.HpDifference, 3, 2) << ")\n";
    } else {
        std::cout << "none\n";
    }
}

// True when both names lead to the same file, or would once created.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
        return std::filesystem::equivalent(a, b, ec);
    }
    const std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
    if (ec) return false;
    const std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
    return !ec && pa == pb;
}

int Run(const TCliOptions& options) {
    if (options.Csv && SameFile(*options.Csv, options.Output)) {
        Fail("--csv: '" + *options.Csv + "' is the report file; the CSV needs a name of its own");
        return ExitUsage;
    }
    TAppState state;
    const TRunOutcome outcome = RunCalculation(state, options.Unit, options.Texts, options.Output);
    if (outcome.Result == RunResult::InputRejected) {
        const int box = outcome.RejectedBox;
        Fail(std::string(OptionForBox(box)) + ": '" + options.Texts[box] + "': " + InputNotProperMessage);
        return ExitUsage;
    }
    if (!outcome.Accepted()) {
        Fail(FailureLine(options.Output, outcome, state.Solver));
        return ExitFailure;
    }
    if (options.Csv) {
        const TWriteTarget failure = ReplaceFileContents(*options.Csv, SolutionTableCsv(state.Solver.Tables));
        if (failure.Cause != FileOpenCause::None) {
            // A failed write has no cause of its own beyond its errno.
            const std::string reason = failure.Cause == FileOpenCause::Other
                                           ? InOutFailureReason(0, failure.SystemError, false)
                                           : OpenFailureReason(failure.Cause, failure.SystemError);
            Fail(*options.Csv + ": the CSV file cannot be written (" + reason + ")");
            return ExitFailure;
        }
    }
    PrintSummary(state);
    return ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // Beyond a file size limit (ulimit -f) a write then fails with EFBIG and
    // is reported like any write error, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A closed pipe or socket makes the write fail with EPIPE, an I/O error
    // like any other, instead of the signal ending the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    TCommandLine line;
    try {
        line = ParseCommandLine(argc, argv);
        if (line.Subcommand) return line.Subcommand();
    } catch (const TUsageError& e) {
        Fail(e.Message);
        return ExitUsage;
    }
    TCliOptions& options = line.Options;
    if (options.Help) {
        std::cout << UsageText();
        return ExitOk;
    }
    if (options.Version) {
        std::cout << ProgramVersion << '\n';
        return ExitOk;
    }
    const char separator = options.DecimalSeparator.value_or(LocaleDecimalSeparator());
    SetDecimalSeparator(separator);
    // The boxes not given start from the window's values, written with the
    // separator in force, so that the defaults always read.
    const TConditionTexts start = StartTexts(separator);
    for (int box = 0; box < ConditionBoxCount; ++box) {
        if (!options.BoxGiven[box]) options.Texts[box] = start[box];
    }
    return Run(options);
}
