// Solve(): one case in any of the three modes.
#include <algorithm>
#include <cmath>

#include "study/case_checks.h"
#include "study/film.h"
#include "study/monotone_root.h"
#include "study/study.h"

namespace velmora::study {

namespace {

// Tolerances of the outer solves (load balance, coat weight), relative.
double OuterTolerance(const Case& c) {
    return c.liquid.model == LiquidModel::Newtonian ? 1e-13 : 1e-11;
}

// The blade of a load mode: the gap keeps its tilt as H0 moves. Without an
// angle the given gaps fix it: tan(angle) = (H1 - H0) / L.
Blade LoadedBlade(const Blade& b) {
    Blade out = b;
    if (!out.angle && out.shape != GapShape::Table)
        out.angle = std::atan((b.inlet_gap - b.exit_gap) / b.length);
    return out;
}

// The smallest exit gap at which the loaded blade's gap stays open.
double ClosingExitGap(const Blade& b) {
    if (b.shape == GapShape::Table)
        return b.table_h.back() - *std::min_element(b.table_h.begin(), b.table_h.end());
    return std::max(0.0, -b.length * std::tan(*b.angle));
}

struct Solved {
    Case used;
    FilmSolution film;
    double exit_gap, inlet_gap, slope;
};

Solved SolveGap(const Case& c, double exit_gap, bool loaded) {
    Solved s{c, {}, 0, 0, 0};
    const Gap gap(c.blade, exit_gap, loaded);
    CheckGap(gap);
    Film film(gap, c.liquid, c.process.speed, c.process.inlet_pressure);
    s.film = film.Solve();
    s.exit_gap = gap.ExitGap();
    s.inlet_gap = gap.InletGap();
    s.slope = gap.MaxAbsSlope();
    s.used.blade.exit_gap = s.exit_gap;
    if (c.blade.shape != GapShape::Table) s.used.blade.inlet_gap = s.inlet_gap;
    return s;
}

// The exit gap at which the loaded blade carries `load`, from `start`.
Solved SolveLoad(const Case& c, double load, double start) {
    Case lc = c;
    lc.blade = LoadedBlade(c.blade);
    const double floor = ClosingExitGap(lc.blade);
    Solved last{};
    // H0 = floor + e^t: ln W falls about linearly with t (W ~ H0^-2 for a
    // wide gap, more slowly for a narrow one).
    auto g = [&](double t) {
        last = SolveGap(lc, floor + std::exp(t), true);
        const double w = last.film.load.value;
        return w > 0.0 ? std::log(w / load) : -50.0;
    };
    const double t0 = std::log(std::max(start - floor, 1e-3 * std::max(start, 1e-12)));
    const double g0 = g(t0);
    const double t = MonotoneRoot(g, t0, g0, std::clamp(0.5 * g0, -2.0, 2.0) + (g0 == 0 ? 1e-3 : 0.0),
                                  OuterTolerance(c), "No exit gap carries this blade load.");
    if (last.exit_gap != floor + std::exp(t)) g(t);
    last.used.process.load = load;
    return last;
}

double WetThicknessWanted(const Case& c) {
    const std::optional<double>& dry = c.process.target_dry_coat_weight;
    const double wet = dry ? *dry / *c.liquid.solids : c.process.target_coat_weight;
    return wet / (1000.0 * *c.liquid.density);
}

Solved SolveTarget(const Case& c) {
    const double wanted = WetThicknessWanted(c);
    const double tol = OuterTolerance(c);
    Solved last{};
    if (c.process.target_unknown == TargetUnknown::Load) {
        // The exit gap that gives the wanted film, then the load that holds it.
        Case lc = c;
        lc.blade = LoadedBlade(c.blade);
        const double floor = ClosingExitGap(lc.blade);
        auto g = [&](double t) {
            last = SolveGap(lc, floor + std::exp(t), true);
            return std::log(last.film.flow_rate.value / (lc.process.speed * wanted));
        };
        const double start = std::max(c.blade.exit_gap - floor, 1e-3 * c.blade.exit_gap);
        const double t0 = std::log(start), g0 = g(t0);
        // Hp rises about in proportion to H0.
        const double t = MonotoneRoot(g, t0, g0, std::clamp(-g0, -2.0, 2.0) + (g0 == 0 ? 1e-3 : 0.0), tol,
                                      "No blade load gives this coat weight.");
        if (last.exit_gap != floor + std::exp(t)) g(t);
        last.used.process.load = last.film.load.value;
        return last;
    }
    // The speed: with a blade load the blade floats to its balance at each speed.
    const bool loaded = c.process.load > 0.0;
    double h0 = c.blade.exit_gap;
    auto g = [&](double t) {
        Case sc = c;
        sc.process.speed = std::exp(t);
        last = loaded ? SolveLoad(sc, c.process.load, h0) : SolveGap(sc, c.blade.exit_gap, false);
        h0 = last.exit_gap;
        const double q = last.film.flow_rate.value;
        return q > 0.0 ? std::log(q / (sc.process.speed * wanted)) : -50.0;
    };
    const double t0 = std::log(c.process.speed);
    const double t = MonotoneRoot(g, t0, g(t0), 0.1, tol, "No speed gives this coat weight for this case.");
    if (last.used.process.speed != std::exp(t)) g(t);
    return last;
}

double Relative(double error, double value) { return value != 0.0 ? error / std::abs(value) : 0.0; }

Result MakeResult(const Solved& s) {
    Result r;
    r.inputs = s.used;
    const FilmSolution& f = s.film;
    const Liquid& l = s.used.liquid;
    const double u = s.used.process.speed;
    r.flow_rate = f.flow_rate.value;
    r.wet_thickness = r.flow_rate / u;
    if (l.density) {
        r.wet_coat_weight = 1000.0 * *l.density * r.wet_thickness;
        if (l.solids) r.dry_coat_weight = *r.wet_coat_weight * *l.solids;
        const double eta = Rheology(l).Viscosity(u / s.exit_gap);
        r.reduced_reynolds = *l.density * u * s.exit_gap * s.exit_gap / (eta * s.used.blade.length);
    }
    r.load = f.load.value;
    r.centre_of_pressure = f.centre_of_pressure.value;
    r.max_pressure = f.max_pressure.value;
    r.max_pressure_at = f.max_pressure_at;
    r.min_pressure = f.min_pressure.value;
    r.min_pressure_at = f.min_pressure_at;
    r.web_shear_force = f.web_shear_force.value;
    r.blade_shear_force = f.blade_shear_force.value;
    r.exit_gap = s.exit_gap;
    r.inlet_gap = s.inlet_gap;
    r.gap_slope = s.slope;
    r.backflow = f.backflow;
    r.errors = {f.flow_rate.error, f.flow_rate.error / u, f.load.error, f.centre_of_pressure.error,
                f.max_pressure.error, f.min_pressure.error, f.web_shear_force.error,
                f.blade_shear_force.error};
    const Estimate* all[] = {&f.flow_rate, &f.load, &f.centre_of_pressure, &f.max_pressure,
                             &f.min_pressure, &f.web_shear_force, &f.blade_shear_force};
    for (const Estimate* e : all) r.error_estimate = std::max(r.error_estimate, Relative(e->error, e->value));
    r.warnings = Warnings(r.reduced_reynolds, r.gap_slope, r.min_pressure);
    return r;
}

}  // namespace

Result Solve(const Case& c) {
    CheckCase(c);
    switch (c.process.mode) {
    case Mode::Gap:
        return MakeResult(SolveGap(c, c.blade.exit_gap, false));
    case Mode::Load:
        return MakeResult(SolveLoad(c, c.process.load, c.blade.exit_gap));
    case Mode::Target:
        break;
    }
    return MakeResult(SolveTarget(c));
}

}  // namespace velmora::study
