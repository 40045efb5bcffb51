#include "cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstring>

#include "report/decimal_separator.h"

namespace velmora::cli {

namespace {

struct TBoxOption {
    const char* Name;
    ConditionBox Box;
};

constexpr std::array<TBoxOption, ConditionBoxCount> BoxOptions{{
    {"--width", ConditionBox::Width},
    {"--min-gap", ConditionBox::MinimumGap},
    {"--max-gap", ConditionBox::MaximumGap},
    {"--speed", ConditionBox::Speed},
    {"--viscosity", ConditionBox::Viscosity},
}};

// The arguments in the reverse order that CLI::App::parse takes. An empty
// value given as "--name=" becomes a value of its own, so that it reaches
// the option like any other text instead of counting as a missing one.
std::vector<std::string> ArgumentsFor(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.find('=') == arg.size() - 1) {
            args.push_back(arg.substr(0, arg.size() - 1));
            args.emplace_back();
        } else {
            args.push_back(arg);
        }
    }
    std::reverse(args.begin(), args.end());
    return args;
}

// The calculator's options on `app`, each stored into `options`; the last
// of repeated options counts, and every value given is checked.
void AddCalculatorOptions(CLI::App& app, TCliOptions& options) {
    app.add_flag("-h,--help", options.Help);
    app.add_flag("--version", options.Version);
    app.add_option("--unit")->each([&options](const std::string& unit) {
        if (unit == "mm") {
            options.Unit = LengthUnit::Millimetre;
        } else if (unit == "cm") {
            options.Unit = LengthUnit::Centimetre;
        } else {
            throw TUsageError{"--unit: '" + unit + "' is not a unit; use mm or cm"};
        }
    });
    for (const TBoxOption& o : BoxOptions) {
        app.add_option(o.Name)->each([&options, box = o.Box](const std::string& text) {
            options.Texts[box] = text;
            options.BoxGiven[BoxIndex(box)] = true;
        });
    }
    app.add_option("--output", options.Output);
    app.add_option("--csv")->each([&options](const std::string& csv) {
        if (csv.empty()) throw TUsageError{"--csv needs a file name"};
        options.Csv = csv;
    });
    app.add_option("--decimal-separator")->each([&options](const std::string& separator) {
        if (!CanSeparateDecimals(separator)) {
            throw TUsageError{"--decimal-separator: '" + separator +
                              "' is not a single ASCII character that can separate decimals"};
        }
        options.DecimalSeparator = separator[0];
    });
}

// The first argument that no option or subcommand took.
void RefuseExtras(const CLI::App& app) {
    const std::vector<std::string> extras = app.remaining();
    if (extras.empty()) return;
    std::string arg = extras.front();
    if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) arg.erase(eq);
    throw TUsageError{"unknown argument '" + arg + "' (see --help)"};
}

}  // namespace

const char* OptionForBox(int box) {
    for (const TBoxOption& o : BoxOptions) {
        if (BoxIndex(o.Box) == box) return o.Name;
    }
    return "?";
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    return ParseCommandLine(argc, argv, Subcommands());
}

TCommandLine ParseCommandLine(int argc, const char* const* argv, const std::vector<TSubcommand>& subcommands) {
    TCommandLine line;
    CLI::App app{"velmora-cli"};
    app.set_help_flag();
    app.allow_extras();
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddCalculatorOptions(app, line.Options);

    std::vector<std::pair<CLI::App*, std::function<int()>>> runners;
    for (const TSubcommand& s : subcommands) {
        CLI::App* sub = app.add_subcommand(s.Name, s.Summary);
        runners.emplace_back(sub, s.Add(*sub));
    }

    std::vector<std::string> args = ArgumentsFor(argc, argv);
    const std::string last = argc > 1 ? argv[argc - 1] : "";
    try {
        app.parse(args);
    } catch (const CLI::ArgumentMismatch&) {
        // Every option takes the argument after it, whatever it looks like,
        // so only the last one can lack its value.
        throw TUsageError{"option " + last + " needs a value"};
    } catch (const CLI::ParseError& e) {
        throw TUsageError{e.what()};
    }
    for (const auto& [sub, run] : runners) {
        if (sub->parsed()) {
            RefuseExtras(*sub);
            line.Subcommand = run;
            return line;
        }
    }
    RefuseExtras(app);
    return line;
}

std::string UsageText() { return UsageText(Subcommands()); }

std::string UsageText(const std::vector<TSubcommand>& subcommands) {
    std::string text = R"(Usage: velmora-cli [OPTION]...
)";
    if (!subcommands.empty()) text += "       velmora-cli COMMAND [ARGUMENT]...\n";
    text += R"(Solves the blade-coating gap for one set of operating conditions and writes
the same report as the Velmora desktop program.

  --unit mm|cm             unit of the lengths and the speed, typed and
                           reported (default mm)
  --width L                blade width (default 40.0)
  --min-gap H0             minimum gap at the exit edge (default 1.0)
  --max-gap H1             maximum gap at the inlet edge (default 5.0)
  --speed U                base film speed, mm/s or cm/s (default 40.0)
  --viscosity MU           viscosity in Pa.s (default 50.0)
  --output FILE            report file, relative to the current folder
                           (default result.txt)
  --csv FILE               also write the table as CSV: one header row of
                           names and units, then X, P, P/Pmax, dP/dx, H and
                           V0..V10 for every grid point, in cm, Pa, Pa/cm
                           and cm/s whatever --unit says; every value at
                           full precision (it reads back to the same
                           double), '.' as decimal point, UTF-8
  --decimal-separator C    decimal separator of every number read and
                           written (default: the locale's)
  --help                   show this help and exit
  --version                show the version and exit
)";
    if (!subcommands.empty()) {
        text += "\nCommands (velmora-cli COMMAND --help for their options):\n";
        for (const TSubcommand& s : subcommands) {
            std::string name = "  ";
            name += s.Name;
            name.resize(std::max<std::size_t>(name.size() + 1, 27), ' ');
            text += name + s.Summary + "\n";
        }
    }
    text += R"(
Values are read exactly as the desktop program reads its boxes.
On success a short summary is printed to standard output: the results of
the report, the blade load per unit width W (the trapezoid rule of P over
the grid, in N/m), the centre of pressure measured from the inlet edge, and
the coating thickness Hp = H0*H1/(H0 + H1) of the closed-form solution for
the linear gap with the relative difference of the calculated Hp from it.

Exit status:
  0  the report was written
  1  the report or CSV file cannot be opened or written, or the
     calculation failed
  2  usage error, or a value that is not a proper number
)";
    return text;
}

}  // namespace velmora::cli
