#pragma once
// One blade-coating case of the study engine, in SI units. Plain values: the
// front ends (case files, command line, Python module, study window) fill it,
// Solve() reads it. Nothing here is shared with the calculator.
#include <optional>
#include <string>
#include <vector>

namespace velmora::study {

enum class GapShape { Plane, Exponential, Table };
enum class LiquidModel { Newtonian, PowerLaw, CarreauYasuda };
// Gap: H0 and H1 given. Load: F and the blade angle given, H0 solved so that
// the load equals F. Target: a wet coat weight given, the speed (or the load,
// see TargetUnknown) solved.
enum class Mode { Gap, Load, Target };
enum class TargetUnknown { Speed, Load };

struct Blade {
    GapShape shape = GapShape::Plane;
    double length = 0.04;      // L, m
    double exit_gap = 1e-4;    // H0, m (the start value of the search in load mode)
    double inlet_gap = 5e-4;   // H1, m (plane, exponential); ignored when angle is set
    std::optional<double> angle;  // rad; when set, H1 = H0 + L tan(angle)
    // Table shape: points (x, h) in m, x from 0 (inlet) to L (exit), strictly
    // increasing in x; interpolated by a monotone cubic.
    std::vector<double> table_x, table_h;
};

struct Liquid {
    LiquidModel model = LiquidModel::Newtonian;
    double viscosity = 5.0;            // mu, Pa s (Newtonian)
    double consistency = 5.0;          // K, Pa s^n (power law)
    double index = 1.0;                // n (power law, Carreau-Yasuda), 0.2 <= n <= 2
    double zero_shear_viscosity = 5.0;      // eta0, Pa s
    double infinite_shear_viscosity = 0.0;  // eta_inf, Pa s
    double time_constant = 0.0;        // lambda, s
    double a = 2.0;                    // Yasuda exponent
    std::optional<double> density;     // rho, kg/m^3
    std::optional<double> solids;      // solids fraction by mass, 0..1
};

struct Process {
    double speed = 0.4;           // U, m/s
    double inlet_pressure = 0.0;  // p_in, Pa
    Mode mode = Mode::Gap;
    double load = 0.0;            // F, N/m (load mode; start value in target mode for the load)
    double target_coat_weight = 0.0;  // wet coat weight, g/m^2 (target mode; needs density)
    // Dry coat weight, g/m^2: in target mode the wanted film instead of the
    // wet weight, which is then this over the solids fraction (needs solids).
    std::optional<double> target_dry_coat_weight;
    TargetUnknown target_unknown = TargetUnknown::Speed;
};

struct Case {
    Blade blade;
    Liquid liquid;
    Process process;
};

}  // namespace velmora::study
