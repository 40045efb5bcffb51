// Solve(): one case in any of the three modes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "study/case_checks.h"
#include "study/coat_figures.h"
#include "study/film.h"
#include "study/monotone_root.h"
#include "study/mounted_target.h"
#include "study/mounting.h"
#include "study/newtonian_film.h"
#include "study/shear_range.h"
#include "study/study.h"

namespace velmora::study {

namespace {

constexpr double kEps = 2.220446049250313e-16;

// Tolerances of the outer solves (load balance, coat weight), on the
// logarithm of the quantity balanced: well below the figures' own errors.
double OuterTolerance(const Case& c, bool reference) {
    if (reference) return 1e-14;
    return c.liquid.model == LiquidModel::Newtonian ? 1e-13 : 1e-12;
}

// The exit gaps a load or target solve searches, above the gap at which the
// blade's gap closes: 1 nm (or a millionth of the blade's rise, where the
// figures would drown in rounding) to 10 m.
constexpr double kSmallestOpening = 1e-9, kLargestOpening = 10.0, kSmallestRatio = 1e-6;

// The rise of the loaded blade's gap from its lowest point to its highest.
double Rise(const Blade& b) {
    if (b.shape == GapShape::Table)
        return *std::max_element(b.table_h.begin(), b.table_h.end()) -
               *std::min_element(b.table_h.begin(), b.table_h.end());
    return b.length * std::abs(std::tan(*b.angle));
}
// The speeds a target solve searches, m/s.
constexpr double kSlowest = 1e-6, kFastest = 1e3;

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

[[noreturn]] void NoSolution(const char* key, const std::string& message) {
    throw StudyError(StudyError::Kind::NotConverged, key, message);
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
    double exit_gap = 0, inlet_gap = 0, slope = 0;
    bool widening = false;
    // Absolute errors of the solved unknowns (0 where given).
    double exit_gap_error = 0, speed_error = 0, load_error = 0;
    // Where the speed is solved: the film a little faster, from which each
    // figure's own sensitivity to the speed is taken.
    std::shared_ptr<const Solved> faster;
};

// The flow curve table that the films of one solve share (one thread's).
using SharedTable = std::shared_ptr<FlowCurveTable>;

Solved SolveGap(const Case& c, double exit_gap, bool loaded, bool reference, SharedTable& table) {
    Solved s;
    s.used = c;
    const Gap gap(c.blade, exit_gap, loaded);
    CheckGap(gap);
    // A Newtonian film comes from closed integrals of the gap; a load mode's
    // takes its slopes in H0 from them where they are quadratures (the
    // series gives none: there the figures carry the solved gap's error by
    // the fixed factor of MakeResult, and the search takes secant steps).
    if (c.liquid.model == LiquidModel::Newtonian && !reference) {
        s.film = NewtonianFilm(gap, c.liquid.viscosity, c.process.speed, c.process.inlet_pressure, loaded);
    } else {
        Film film(gap, c.liquid, c.process.speed, c.process.inlet_pressure, !reference, table);
        table = film.Law().Table();
        if (reference) film.UseReferenceTolerances();
        if (loaded) film.FindExitGapSlopes();
        s.film = film.Solve();
    }
    s.exit_gap = gap.ExitGap();
    s.inlet_gap = gap.InletGap();
    s.slope = gap.MaxAbsSlope();
    for (const double x : gap.Breaks())
        if (gap.Slope(std::min(x, gap.Length() * (1 - 1e-9))) > 0.0) s.widening = true;
    s.widening = s.widening || s.inlet_gap < s.exit_gap;
    s.used.blade.exit_gap = s.exit_gap;
    if (c.blade.shape != GapShape::Table) s.used.blade.inlet_gap = s.inlet_gap;
    return s;
}

// The films of the outer solves come at one accuracy (the hint is not
// read): a sample within its error is not taken again.
void OneAccuracy(RootSearch& s) { s.finest = s.coarsest; }

// The opening H0 - floor as the unknown of the load and target-load solves, in
// t = ln(H0 - floor).
RootSearch OpeningSearch(double start, double floor, double rise, int direction, double tol) {
    RootSearch s;
    const double smallest = std::max(kSmallestOpening, kSmallestRatio * rise);
    s.start = std::log(std::clamp(start - floor, std::max(smallest, 1e-3 * start), kLargestOpening));
    s.step = 0.5;
    s.lower = std::log(smallest);
    s.upper = std::log(kLargestOpening);
    s.direction = direction;
    s.slope_guess = 2.0 * direction;  // W ~ H0^-2, Hp ~ H0: about
    s.abs_tol = 1e-13;
    s.rel_tol = 0.0;
    s.f_tol = tol;
    OneAccuracy(s);
    return s;
}

// The absolute error of an unknown found as the root of g (a logarithm of a
// balance) at t = ln(v - floor): the root's own error and the residual's,
// through the slope.
double UnknownError(const Root& r, double opening) {
    const double slope = std::isfinite(r.slope) && r.slope != 0.0 ? std::abs(r.slope) : 1.0;
    return opening * (r.error + (std::abs(r.at_end.value) + r.at_end.error) / slope) + 4 * kEps * opening;
}

// The exit gap at which the loaded blade carries `load`, from `start`;
// `status` says whether one exists in the exit gaps searched.
// `coat`, where the balance serves a coat-weight search (0 otherwise): the
// wet thickness it looks for. The balance may then stop short once what
// its residual could still move ln(Hp / coat) is a hundredth of how far
// that lies from zero; the residual stays in the exit gap's error.
Solved BalanceLoad(const Case& c, double load, double start, bool reference, RootStatus& status,
                   SharedTable& table, double coat = 0.0) {
    Case lc = c;
    lc.blade = LoadedBlade(c.blade);
    const double floor = ClosingExitGap(lc.blade);
    Solved last{};
    // ln(W / F) falls with t = ln(H0 - floor) (W ~ H0^-2 for a wide gap,
    // more slowly for a narrow one); a load that is zero or negative lies
    // beyond every positive one.
    auto g = [&](double t) {
        last = SolveGap(lc, floor + std::exp(t), true, reference, table);
        const Estimate& w = last.film.load;
        if (!(w.value > 0.0)) return RootSample{-50.0, NAN, 0.0};
        // d ln W / dt = (dW/dH0) (H0 - floor) / W, from the same film.
        const double slope = last.film.exit_gap_slope.load * std::exp(t) / w.value;
        RootSample r{std::log(w.value / load), std::isfinite(slope) && slope < 0.0 ? slope : NAN, w.error / w.value};
        const Estimate& q = last.film.flow_rate;
        if (coat > 0.0 && std::isfinite(r.slope) && q.value > 0.0) {
            // The coat's shift if the balance were closed: d ln Q / dt over
            // d ln W / dt times the residual, twice over for the slopes'
            // accuracy and the curvature, while the step it stands for is short.
            const double q_slope = last.film.exit_gap_slope.flow_rate * std::exp(t) / q.value;
            const double shift = 2.0 * std::abs(q_slope / r.slope * r.value);
            const double off = std::abs(std::log(q.value / (last.used.process.speed * coat)));
            if (std::isfinite(shift) && std::abs(r.value / r.slope) < 0.1 && shift <= 1e-2 * off)
                r.error = std::fmax(r.error, std::abs(r.value));  // within its error: taken as balanced
        }
        return r;
    };
    RootSearch search = OpeningSearch(start, floor, Rise(lc.blade), -1, OuterTolerance(c, reference));
    // The film's slope (exact for a Newtonian film, to about a thousandth
    // otherwise): plain Newton steps, which fall back on the bracket's
    // where they do not converge.
    search.overshoot = 1.0;
    search.follow_slope = true;
    const Root r = FindRoot([&](double t, double) { return g(t); }, search);
    status = r.status;
    if (r.status != RootStatus::Solved) return last;
    if (last.exit_gap != floor + std::exp(r.t)) g(r.t);
    last.exit_gap_error = UnknownError(r, last.exit_gap - floor);
    last.used.process.load = load;
    return last;
}

Solved SolveLoad(const Case& c, double load, double start, bool reference, SharedTable& table) {
    RootStatus status;
    Solved last = BalanceLoad(c, load, start, reference, status, table);
    const std::string wanted = "No exit gap carries a blade load of " + Number(load) + " N/m";
    if (status == RootStatus::NoRootAbove)
        NoSolution("process.load", wanted + ": as the blade lifts off, the load falls only to " +
                                       Number(last.film.load.value) + " N/m (exit gap " +
                                       Number(last.exit_gap) + " m), the pond pressure's share.");
    if (status == RootStatus::NoRootBelow)
        NoSolution("process.load", wanted + ": even at an exit gap of " + Number(last.exit_gap) +
                                       " m the load is only " + Number(last.film.load.value) + " N/m.");
    if (status != RootStatus::Solved) NoSolution("process.load", wanted + ": the load balance could not be solved.");
    return last;
}

// ln(Q / (U Hp wanted)) of a solved case, with its error.
RootSample CoatBalance(const Solved& s, double wanted) {
    const Estimate& q = s.film.flow_rate;
    if (!(q.value > 0.0)) return RootSample{-50.0, NAN, 0.0};
    return RootSample{std::log(q.value / (s.used.process.speed * wanted)), NAN, q.error / q.value};
}

double CoatWeight(const Solved& s) {
    return CoatWeightOf(*s.used.liquid.density, s.film.flow_rate.value / s.used.process.speed);
}

Solved SolveTarget(const Case& c, bool reference, SharedTable& table) {
    const double wanted = WetThicknessWanted(c);
    const double tol = OuterTolerance(c, reference);
    const std::string target = "a wet coat weight of " + Number(c.process.target_coat_weight) + " g/m²";
    Solved last{};
    if (c.process.target_unknown == TargetUnknown::Load) {
        // The exit gap that gives the wanted film (Hp rises with H0), then
        // the load that holds it.
        Case lc = c;
        lc.blade = LoadedBlade(c.blade);
        const double floor = ClosingExitGap(lc.blade);
        auto g = [&](double t) {
            last = SolveGap(lc, floor + std::exp(t), true, reference, table);
            RootSample b = CoatBalance(last, wanted);
            // d ln Q / dt = (dQ/dH0) (H0 - floor) / Q, from the same film.
            const double slope = last.film.exit_gap_slope.flow_rate * std::exp(t) / last.film.flow_rate.value;
            if (last.film.flow_rate.value > 0.0 && std::isfinite(slope) && slope > 0.0) b.slope = slope;
            return b;
        };
        RootSearch search = OpeningSearch(c.blade.exit_gap, floor, Rise(lc.blade), 1, tol);
        search.overshoot = 1.0;
        search.follow_slope = true;
        const Root r = FindRoot([&](double t, double) { return g(t); }, search);
        const std::string no = "No blade load gives " + target;
        if (r.status == RootStatus::NoRootBelow)
            NoSolution("process.target_coat_weight",
                       no + ": as the load presses the blade down it approaches " + Number(CoatWeight(last)) +
                           " g/m² (exit gap " + Number(last.exit_gap) + " m).");
        if (r.status == RootStatus::NoRootAbove)
            NoSolution("process.target_coat_weight", no + ": as the blade lifts off it approaches only " +
                                                         Number(CoatWeight(last)) + " g/m².");
        if (r.status != RootStatus::Solved) NoSolution("process.target_coat_weight", no + ": the solve failed.");
        if (last.exit_gap != floor + std::exp(r.t)) g(r.t);
        last.exit_gap_error = UnknownError(r, last.exit_gap - floor);
        last.used.process.load = last.film.load.value;
        // The load's error: its own and what the exit gap's error moves it
        // (W falls about like H0^-2 or slower).
        last.load_error = last.film.load.error +
                          3.0 * std::abs(last.film.load.value) * last.exit_gap_error / last.exit_gap;
        return last;
    }
    // The speed: with a blade load the blade floats to its balance at each speed.
    const bool loaded = c.process.load > 0.0;
    // Each balance starts from the opening ln(H0 - floor) that the last two
    // balanced speeds extrapolate to (d ln opening / d ln U kept within ±2:
    // about 1/2 for a Newtonian liquid), or from the last one's.
    const double floor = loaded ? ClosingExitGap(LoadedBlade(c.blade)) : 0.0;
    struct Balanced {
        double log_u, log_opening;
    };
    Balanced newest{NAN, NAN}, older{NAN, NAN};
    // Set once the speed is found: its balance and its neighbour's are closed.
    bool closed = false;
    if (loaded && c.blade.exit_gap > floor) newest.log_opening = std::log(c.blade.exit_gap - floor);
    auto start_at = [&](double log_u) {
        if (!std::isfinite(newest.log_opening)) return c.blade.exit_gap;
        double t = newest.log_opening;
        if (std::isfinite(older.log_u) && newest.log_u != older.log_u)
            t += (log_u - newest.log_u) *
                 std::clamp((newest.log_opening - older.log_opening) / (newest.log_u - older.log_u), -2.0, 2.0);
        return floor + std::exp(t);
    };
    auto g = [&](double t) {
        Case sc = c;
        sc.process.speed = std::exp(t);
        if (!loaded) {
            last = SolveGap(sc, c.blade.exit_gap, false, reference, table);
            return CoatBalance(last, wanted);
        }
        // At a speed where no exit gap carries the load, the blade lies on
        // the web (no coat) or lifts off (more than any coat).
        RootStatus status;
        last = BalanceLoad(sc, c.process.load, start_at(t), reference, status, table,
                           closed || reference ? 0.0 : wanted);
        if (status == RootStatus::NoRootBelow) return RootSample{-50.0, NAN, 0.0};
        if (status == RootStatus::NoRootAbove) return RootSample{50.0, NAN, 0.0};
        if (status != RootStatus::Solved) return RootSample{NAN, NAN, 0.0};
        if (t != newest.log_u) {
            older = newest;
            newest = {t, std::log(last.exit_gap - floor)};
        }
        RootSample b = CoatBalance(last, wanted);
        // A balance left open moves the coat by its exit gap's error.
        const double q_slope = last.film.exit_gap_slope.flow_rate * (last.exit_gap - floor) /
                               last.film.flow_rate.value;
        const double opened = last.exit_gap_error / (last.exit_gap - floor);
        if (std::isfinite(q_slope)) b.error += 2.0 * std::abs(q_slope) * opened;
        else if (opened > 1e-12) b.error = std::fmax(b.error, std::abs(b.value));
        return b;
    };
    RootSearch s;
    s.start = std::log(std::clamp(c.process.speed, kSlowest, kFastest));
    s.step = 0.5;
    s.lower = std::log(kSlowest);
    s.upper = std::log(kFastest);
    s.scan = 40;  // the coat weight can turn with the speed (a pond and a drag)
    s.abs_tol = 1e-13;
    s.rel_tol = 0.0;
    s.f_tol = tol;
    OneAccuracy(s);
    const Root r = FindRoot([&](double t, double) { return g(t); }, s);
    const std::string no = "No speed gives " + target + (loaded ? ": at this load" : ": at this gap");
    if (r.status == RootStatus::NoRootAbove)
        NoSolution("process.target_coat_weight", no + " it approaches " + Number(CoatWeight(last)) +
                                                     " g/m² as the speed grows (to " + Number(kFastest) + " m/s).");
    if (r.status == RootStatus::NoRootBelow)
        NoSolution("process.target_coat_weight", no + " it approaches " + Number(CoatWeight(last)) +
                                                     " g/m² as the speed falls (to " + Number(kSlowest) + " m/s).");
    if (r.status != RootStatus::Solved) NoSolution("process.target_coat_weight", no + " the solve failed.");
    closed = true;
    if (last.used.process.speed != std::exp(r.t) || last.exit_gap_error > 1e-9 * last.exit_gap) g(r.t);
    last.speed_error = UnknownError(r, last.used.process.speed);
    // The speed's error moves each figure by that figure's own slope in U,
    // which a thinning liquid or a floating blade can make steep (or a
    // figure near zero, such as a web shear that nearly cancels): measured
    // by a second solve a step beyond the speed's error.
    const Solved found = last;
    const double step = std::max(100.0 * found.speed_error, 1e-6 * found.used.process.speed);
    try {
        const RootSample probe = g(std::log(found.used.process.speed + step));
        if (std::isfinite(probe.value) && std::abs(probe.value) < 50.0 &&
            last.used.process.speed > found.used.process.speed) {
            Solved result = found;
            result.faster = std::make_shared<const Solved>(last);
            return result;
        }
    } catch (const StudyError&) {
        // No film a step faster: the fixed bound below stands alone.
    }
    return found;
}

// An error estimate is never below the rounding of its figure (for a
// liquid other than Newtonian, the flow curve table's 1e-13), nor zero.
double Floored(const Estimate& e, bool newtonian) {
    return std::fmax(std::fmax(e.error, (newtonian ? 4 * kEps : 1e-13) * std::abs(e.value)), 1e-300);
}

double Relative(double error, double value) { return value != 0.0 ? error / std::abs(value) : 0.0; }

[[noreturn]] void OutOfRange(const std::string& what, const std::string& unit) {
    throw StudyError(StudyError::Kind::NotConverged, "",
                     "The " + what + " of this case is beyond the range of double-precision numbers" +
                         (unit.empty() ? "" : " (in " + unit + ")") + ": the inputs are too extreme to compute.");
}

Result MakeResult(const Solved& s) {
    Result r;
    r.inputs = s.used;
    const FilmSolution& f = s.film;
    const Liquid& l = s.used.liquid;
    const double u = s.used.process.speed;
    // Every figure a finite number, or the case ends naming the one that is not.
    struct Figure {
        double value;
        const char *what, *unit;
    };
    const Figure figures[] = {{f.flow_rate.value, "flow rate", "m²/s"},
                              {f.flow_rate.value / u, "wet thickness", "m"},
                              {f.load.value, "blade load", "N/m"},
                              {f.max_pressure.value, "highest pressure", "Pa"},
                              {f.min_pressure.value, "lowest pressure", "Pa"},
                              {f.web_shear_force.value, "web shear force", "N/m"},
                              {f.blade_shear_force.value, "blade shear force", "N/m"},
                              {f.blade_force.value, "blade force", "N/m"},
                              {f.centre_of_pressure.value, "centre of pressure", "m"}};
    for (const Figure& x : figures)
        if (!std::isfinite(x.value)) OutOfRange(x.what, x.unit);
    const std::pair<const Estimate*, const char*> estimates[] = {
        {&f.flow_rate, "flow rate"}, {&f.load, "blade load"}, {&f.centre_of_pressure, "centre of pressure"},
        {&f.max_pressure, "highest pressure"}, {&f.min_pressure, "lowest pressure"},
        {&f.web_shear_force, "web shear force"}, {&f.blade_shear_force, "blade shear force"},
        {&f.blade_force, "blade force"}};
    for (const auto& [e, what] : estimates)
        if (!std::isfinite(e->error)) OutOfRange(std::string("error estimate of the ") + what, "");
    if (!(f.flow_rate.value > 0.0))
        throw StudyError(StudyError::Kind::NotConverged, "process.inlet_pressure",
                         "The flow rate comes out at " + Number(f.flow_rate.value) +
                             " m²/s: the pond's suction (inlet pressure " + Number(s.used.process.inlet_pressure) +
                             " Pa) draws the liquid back harder than the web drags it under the blade, so no coat is laid.");
    r.flow_rate = f.flow_rate.value;
    r.wet_thickness = r.flow_rate / u;
    SetCoatWeights(r, l);
    if (l.density)
        r.reduced_reynolds = ReducedReynolds(*l.density, u, s.exit_gap, Rheology(l).Viscosity(u / s.exit_gap),
                                             s.used.blade.length);
    r.load = f.load.value;
    r.centre_of_pressure = f.centre_of_pressure.value;
    r.max_pressure = f.max_pressure.value;
    r.max_pressure_at = f.max_pressure_at;
    r.min_pressure = f.min_pressure.value;
    r.min_pressure_at = f.min_pressure_at;
    r.web_shear_force = f.web_shear_force.value;
    r.blade_shear_force = f.blade_shear_force.value;
    r.blade_force = f.blade_force.value;
    r.exit_gap = s.exit_gap;
    r.inlet_gap = s.inlet_gap;
    r.gap_slope = s.slope;
    r.backflow = f.backflow;
    // A solved unknown's error moves every figure: by at most about three
    // times its relative error (Q ~ U H0, the pressures ~ U/H0^2, more
    // where a pond or a thinning liquid steepens them), taken as four, added
    // to each figure's own.
    const double moved = 4.0 * (s.exit_gap_error / s.exit_gap + s.speed_error / u);
    // Where the exit gap was solved, its share is also the figure's own
    // slope in H0 from the film (twice, for the curvature and the slope's
    // own accuracy): a figure that nearly cancels can be far steeper.
    const FilmSolution::ExitGapSlopes& slopes = f.exit_gap_slope;
    const bool newtonian = l.model == LiquidModel::Newtonian;
    // Where a faster film was solved, the speed's share is also each
    // figure's measured slope times the speed's error (twice, for the
    // curvature over the step), with both films' own errors through the step.
    const double du = s.faster ? s.faster->used.process.speed - u : 0.0;
    auto total = [&](Estimate FilmSolution::*figure, double FilmSolution::ExitGapSlopes::*slope) {
        const Estimate& e = f.*figure;
        double shift = moved * std::abs(e.value);
        if (s.exit_gap_error > 0.0 && std::isfinite(slopes.*slope))
            shift = std::max(shift, 2.0 * std::abs(slopes.*slope) * s.exit_gap_error +
                                        4.0 * s.speed_error / u * std::abs(e.value));
        if (s.faster) {
            const Estimate& far = s.faster->film.*figure;
            const double slope = (std::abs(far.value - e.value) + far.error + e.error) / du;
            shift = std::max(shift, 2.0 * slope * s.speed_error);
        }
        return Floored(e, newtonian) + shift;
    };
    const double q_error = total(&FilmSolution::flow_rate, &FilmSolution::ExitGapSlopes::flow_rate);
    const double load_error = total(&FilmSolution::load, &FilmSolution::ExitGapSlopes::load);
    // In target mode the wet thickness is Q/U with both solved: the speed's
    // error moves it too.
    const double hp_error = q_error / u + r.wet_thickness * s.speed_error / u;
    r.errors = {q_error,
                hp_error,
                s.load_error > 0.0 ? std::fmax(s.load_error, load_error) : load_error,
                total(&FilmSolution::centre_of_pressure, &FilmSolution::ExitGapSlopes::centre_of_pressure),
                total(&FilmSolution::max_pressure, &FilmSolution::ExitGapSlopes::max_pressure),
                total(&FilmSolution::min_pressure, &FilmSolution::ExitGapSlopes::min_pressure),
                total(&FilmSolution::web_shear_force, &FilmSolution::ExitGapSlopes::web_shear_force),
                total(&FilmSolution::blade_shear_force, &FilmSolution::ExitGapSlopes::blade_shear_force)};
    r.errors.blade_force = total(&FilmSolution::blade_force, &FilmSolution::ExitGapSlopes::blade_force);
    r.errors.exit_gap = s.exit_gap_error;
    r.errors.speed = s.speed_error;
    const std::pair<double, double> relative[] = {
        {r.errors.flow_rate, r.flow_rate}, {r.errors.wet_thickness, r.wet_thickness}, {r.errors.load, r.load},
        {r.errors.centre_of_pressure, r.centre_of_pressure}, {r.errors.max_pressure, r.max_pressure},
        {r.errors.min_pressure, r.min_pressure}, {r.errors.web_shear_force, r.web_shear_force},
        {r.errors.blade_shear_force, r.blade_shear_force}, {r.errors.blade_force, r.blade_force},
        {r.errors.exit_gap, r.exit_gap}, {r.errors.speed, u}};
    for (const auto& [e, v] : relative) r.error_estimate = std::max(r.error_estimate, Relative(e, v));
    r.warnings = Warnings(r.reduced_reynolds, r.gap_slope, r.min_pressure, s.widening, f.pressure_vanishes);
    return r;
}

}  // namespace

namespace {

// `table`: the flow curve table that the case's films share, left for the
// shear range to read (null for the reference path and the mounted blades).
Result SolveCase(const Case& c, const SolveSettings& settings, SharedTable& table) {
    CheckCase(c);
    if (IsMounted(c)) return SolveMounted(c);  // elastic blade, soft roll
    const bool ref = settings.reference;
    switch (c.process.mode) {
    case Mode::Gap:
        return MakeResult(SolveGap(c, c.blade.exit_gap, false, ref, table));
    case Mode::Load:
        return MakeResult(SolveLoad(c, c.process.load, c.blade.exit_gap, ref, table));
    case Mode::Target:
        break;
    }
    return MakeResult(SolveTarget(c, ref, table));
}

}  // namespace

Result Solve(const Case& c, const SolveSettings& settings) {
    SharedTable table;
    Result r = SolveCase(c, settings, table);
    AddEnvelopeWarnings(r);
    const ShearRange shear = ComputeShearRange(r, table);
    r.min_shear_rate = shear.min_rate, r.max_shear_rate = shear.max_rate;
    r.min_viscosity = shear.min_viscosity, r.max_viscosity = shear.max_viscosity;
    r.errors.min_shear_rate = shear.errors.min_rate, r.errors.max_shear_rate = shear.errors.max_rate;
    r.errors.min_viscosity = shear.errors.min_viscosity, r.errors.max_viscosity = shear.errors.max_viscosity;
    return r;
}

}  // namespace velmora::study
