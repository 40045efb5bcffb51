#include "study/roll_result.h"

#include <algorithm>
#include <cmath>

#include "study/coat_figures.h"
#include "study/rheology.h"

namespace velmora::study {

namespace {

double Scale(const RollFigures& b) { return std::max(std::abs(b.max_p), std::abs(b.min_p)); }

}  // namespace

void SetPressureExtremes(RollFigures& f, double p_in, double len, double x0, double p0) {
    const double xs[3] = {0.0, len, x0}, ps[3] = {p_in, 0.0, p0};
    const int n = std::isfinite(x0) ? 3 : 2;
    f.max_p = -HUGE_VAL;
    f.min_p = HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        if (ps[i] > f.max_p || (ps[i] == f.max_p && xs[i] > f.max_at)) f.max_p = ps[i], f.max_at = xs[i];
        if (ps[i] < f.min_p || (ps[i] == f.min_p && xs[i] < f.min_at)) f.min_p = ps[i], f.min_at = xs[i];
    }
}

bool RollSolvesAgree(const RollFigures& a, const RollFigures& b, double len, double rounding) {
    auto err = [rounding](double f, double g) { return std::abs(f - g) + rounding * std::abs(f); };
    return std::abs(b.x_end - len) <= 1e-9 * len && std::abs(b.p_end) <= 1e-9 * Scale(b) &&
           err(b.q, a.q) <= 1e-9 * std::abs(b.q) && err(b.load, a.load) <= 1e-8 * std::abs(b.load);
}

Result RollResultOf(const Case& c, double h0, double h0_error, bool loaded, const RollFigures& a,
                    const RollFigures& b, double rigid_inlet, double len, double comp, double rounding) {
    auto err = [rounding](double f, double g) { return std::abs(f - g) + rounding * std::abs(f); };
    const double u = c.process.speed;
    const double scale_p = Scale(b);
    Result r;
    r.inputs = c;
    r.inputs.blade.exit_gap = h0;
    const double q = b.q;
    r.flow_rate = q;
    r.wet_thickness = q / u;
    r.exit_gap = h0;
    r.inlet_gap = rigid_inlet + comp * c.process.inlet_pressure;
    const Liquid& l = c.liquid;
    SetCoatWeights(r, l);
    if (l.density)
        r.reduced_reynolds = ReducedReynolds(*l.density, u, r.exit_gap, Rheology(l).Viscosity(u / r.exit_gap), len);
    r.load = b.load;
    r.centre_of_pressure = b.moment / b.load;
    r.max_pressure = b.max_p;
    r.max_pressure_at = b.max_at;
    r.min_pressure = b.min_p;
    r.min_pressure_at = b.min_at;
    r.web_shear_force = b.web;
    r.blade_shear_force = b.blade;
    // In load mode the exit gap's error moves every figure: by at most three
    // times its relative error (the plane slider's W ~ H0^-2, Q ~ H0).
    const double shift = 3.0 * h0_error / h0, q_from_h0 = shift * std::abs(q);
    // Sums of parts of either sign round to a share of the parts' size.
    const double load_floor = 10.0 * rounding * scale_p * len;
    const double shear_floor = 10.0 * rounding * (std::abs(b.web) + std::abs(b.blade));
    const double load_error = err(b.load, a.load) + load_floor + shift * std::abs(b.load);
    const double moment_error = std::abs(b.moment - a.moment) + load_floor * len + shift * std::abs(b.moment);
    r.errors = {err(q, a.q) + q_from_h0,
                (err(q, a.q) + q_from_h0) / u,
                load_error,
                (moment_error + std::abs(r.centre_of_pressure) * load_error) / std::abs(b.load) + rounding * len,
                err(b.max_p, a.max_p) + (rounding + shift) * scale_p,
                err(b.min_p, a.min_p) + (rounding + shift) * scale_p,
                err(b.web, a.web) + shear_floor + shift * std::abs(b.web),
                err(b.blade, a.blade) + shear_floor + shift * std::abs(b.blade)};
    if (loaded) r.errors.exit_gap = h0_error + 1e-15 * h0;
    auto rel = [](double e, double v) { return v != 0.0 ? e / std::abs(v) : 0.0; };
    r.error_estimate = std::max({rel(r.errors.flow_rate, q), rel(r.errors.load, r.load),
                                 rel(r.errors.centre_of_pressure, r.centre_of_pressure),
                                 rel(r.errors.web_shear_force, r.web_shear_force),
                                 rel(r.errors.blade_shear_force, r.blade_shear_force),
                                 rel(r.errors.exit_gap, h0)});
    return r;
}

}  // namespace velmora::study
