#include "cli_options.h"

#include <array>
#include <cstring>

namespace velmora::cli {

namespace {

struct TBoxOption {
    const char* Name;
    TConditionBox Box;
};

constexpr std::array<TBoxOption, ConditionBoxCount> BoxOptions{{
    {"--width", cbWidth},
    {"--min-gap", cbMinGap},
    {"--max-gap", cbMaxGap},
    {"--speed", cbSpeed},
    {"--viscosity", cbViscosity},
}};

bool IsValidSeparator(const std::string& value) {
    if (value.size() != 1) return false;
    const unsigned char c = static_cast<unsigned char>(value[0]);
    // One printable ASCII byte that cannot be mistaken for part of a number.
    return c > ' ' && c < 0x7F && std::strchr("0123456789+-eE", c) == nullptr;
}

}  // namespace

const char* OptionForBox(int box) {
    for (const TBoxOption& o : BoxOptions) {
        if (o.Box == box) return o.Name;
    }
    return "?";
}

TCliOptions ParseCommandLine(int argc, const char* const* argv) {
    TCliOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            hasValue = true;
        }
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
            continue;
        }
        if (arg == "--version") {
            options.Version = true;
            continue;
        }
        auto takeValue = [&]() -> std::string {
            if (hasValue) return value;
            if (i + 1 >= argc) throw TUsageError{"option " + arg + " needs a value"};
            return argv[++i];
        };
        if (arg == "--unit") {
            const std::string unit = takeValue();
            if (unit == "mm") {
                options.Unit = luMm;
            } else if (unit == "cm") {
                options.Unit = luCm;
            } else {
                throw TUsageError{"--unit: '" + unit + "' is not a unit; use mm or cm"};
            }
            continue;
        }
        if (arg == "--output") {
            options.Output = takeValue();
            continue;
        }
        if (arg == "--csv") {
            options.Csv = takeValue();
            if (options.Csv->empty()) throw TUsageError{"--csv needs a file name"};
            continue;
        }
        if (arg == "--decimal-separator") {
            const std::string sep = takeValue();
            if (!IsValidSeparator(sep)) {
                throw TUsageError{"--decimal-separator: '" + sep +
                                  "' is not a single ASCII character that can separate decimals"};
            }
            options.DecimalSeparator = sep[0];
            continue;
        }
        bool matched = false;
        for (const TBoxOption& o : BoxOptions) {
            if (arg == o.Name) {
                options.Texts[o.Box] = takeValue();
                matched = true;
                break;
            }
        }
        if (!matched) throw TUsageError{"unknown argument '" + arg + "' (see --help)"};
    }
    return options;
}

std::string UsageText() {
    return R"(Usage: velmora-cli [OPTION]...
       velmora-cli study [CASE.toml] [OPTION]...
Solves the blade-coating gap for one set of operating conditions and writes
the same report as the Velmora desktop program. The subcommand study solves
case files and sweeps with the study engine (velmora-cli study --help).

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
}

}  // namespace velmora::cli
