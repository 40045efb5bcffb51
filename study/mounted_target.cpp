#include "study/mounted_target.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "study/coat_figures.h"
#include "study/monotone_root.h"
#include "study/study.h"

namespace velmora::study {

namespace {

// The speeds and loads searched.
constexpr double kSlowest = 1e-6, kFastest = 1e3;
constexpr double kLightest = 1e-3, kHeaviest = 1e6;
constexpr double kBentNoise = 1e-12;

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

[[noreturn]] void NoSolution(const std::string& message) {
    throw StudyError(StudyError::Kind::NotConverged, "process.target_coat_weight", message);
}

}  // namespace

double WetThicknessWanted(const Case& c) {
    const std::optional<double>& dry = c.process.target_dry_coat_weight;
    const double wet = dry ? *dry / *c.liquid.solids : c.process.target_coat_weight;
    return wet / CoatWeightOf(*c.liquid.density, 1.0);
}

Result SolveMountedTarget(const Case& c, const std::function<Result(const Case&)>& solve) {
    const double wanted = WetThicknessWanted(c);
    const bool by_speed = c.process.target_unknown == TargetUnknown::Speed;
    Case base = c;
    base.process.mode = by_speed && !(c.process.load > 0.0) ? Mode::Gap : Mode::Load;

    std::optional<Result> last;  // the last trial solved
    std::string failure;         // the last trial's failure
    double last_at = NAN;
    auto trial = [&](double t) {
        Case s = base;
        (by_speed ? s.process.speed : s.process.load) = std::exp(t);
        try {
            Result r = solve(s);
            const double v = std::log(r.wet_thickness / wanted);
            // The noise the finder must not take for a sign. A bent blade's
            // coat comes from fixed grids whose error moves smoothly with the
            // setting: only rounding is noise there, and its estimate (which
            // can exceed the miss the finder resolves) goes into the unknown's
            // error below.
            const double e = c.blade.mounting == Mounting::Bent ? kBentNoise : r.errors.wet_thickness / r.wet_thickness;
            last = std::move(r);
            last_at = t;
            return RootSample{v, NAN, e};
        } catch (const StudyError& e) {
            // No film at this trial: by the load, one that bends the blade
            // flat or closes the gap lies beyond every film (thinner than any).
            failure = e.what();
            return by_speed ? RootSample{NAN, NAN, 0.0} : RootSample{-50.0, NAN, 0.0};
        }
    };

    RootSearch s;
    s.step = 0.5;
    s.abs_tol = 1e-13;
    s.rel_tol = 0.0;
    s.f_tol = c.liquid.model == LiquidModel::Newtonian ? 1e-12 : 1e-11;
    if (by_speed) {
        s.start = std::log(std::clamp(c.process.speed, kSlowest, kFastest));
        s.lower = std::log(kSlowest);
        s.upper = std::log(kFastest);
        s.scan = 40;
    } else {
        double start = c.process.load;
        if (!(start > 0.0)) {
            // The load of the given gap (or engagement) starts the search.
            Case g = c;
            g.process.mode = Mode::Gap;
            try {
                start = solve(g).load;
            } catch (const StudyError&) {
                start = 100.0;
            }
            if (!(start > 0.0)) start = 100.0;
        }
        s.start = std::log(std::clamp(start, kLightest, kHeaviest));
        s.lower = std::log(kLightest);
        s.upper = std::log(kHeaviest);
        s.direction = -1;  // a heavier load, a thinner coat
        s.slope_guess = -0.5;
    }
    const Root root = FindRoot([&](double t, double) { return trial(t); }, s);
    const std::string target = "a wet coat weight of " + Number(CoatWeightOf(*c.liquid.density, wanted)) + " g/m²";
    // The coat the search came nearest with: at the limit it reached where
    // no setting gives the target, else the last trial solved.
    auto coat = [&] {
        const bool at_limit = root.status == RootStatus::NoRootAbove || root.status == RootStatus::NoRootBelow;
        if (at_limit && std::isfinite(root.at_end.value))
            return Number(CoatWeightOf(*c.liquid.density, wanted * std::exp(root.at_end.value))) + " g/m²";
        return last ? Number(*last->wet_coat_weight) + " g/m²" : std::string("no coat");
    };
    const std::string why = failure.empty() ? "" : " (the last trial that failed: " + failure + ")";
    if (by_speed) {
        const std::string no =
            "No speed gives " + target + (base.process.mode == Mode::Load ? " at this load" : " at this holder");
        if (root.status == RootStatus::NoRootAbove)
            NoSolution(no + ": it approaches " + coat() + " as the speed grows (to " + Number(kFastest) + " m/s)." +
                       why);
        if (root.status == RootStatus::NoRootBelow)
            NoSolution(no + ": it approaches " + coat() + " as the speed falls (to " + Number(kSlowest) + " m/s)." +
                       why);
        if (root.status != RootStatus::Solved) NoSolution(no + ": the solve failed." + why);
    } else {
        const std::string no = "No blade load gives " + target;
        if (root.status == RootStatus::NoRootBelow)
            NoSolution(no + ": even as the load falls to " + Number(kLightest) + " N/m the coat is only " + coat() +
                       "." + why);
        if (root.status == RootStatus::NoRootAbove)
            NoSolution(no + ": up to " + Number(kHeaviest) + " N/m the coat stays at " + coat() + " or more." +
                       why);
        if (root.status != RootStatus::Solved) NoSolution(no + ": the solve failed." + why);
    }
    if (last_at != root.t) trial(root.t);
    // A root on the edge of the trials that failed is no balance.
    if (!last || last_at != root.t ||
        !(std::abs(std::log(last->wet_thickness / wanted)) <
          std::max(1e-8, 2.0 * last->errors.wet_thickness / last->wet_thickness)))
        NoSolution((by_speed ? "No speed gives " : "No blade load gives ") + target +
                   ": the nearest coat that could be solved is " + coat() + "." + why);

    Result r = std::move(*last);
    const double found = std::exp(root.t);
    const double miss = std::abs(std::log(r.wet_thickness / wanted));
    // The unknown's error: the root's own and the residual's through the slope.
    const double slope = std::isfinite(root.slope) && root.slope != 0.0 ? std::abs(root.slope) : 1.0;
    const double unknown_error = found * (root.error + (miss + r.errors.wet_thickness / r.wet_thickness) / slope);
    r.inputs.process.mode = Mode::Target;
    r.inputs.process.target_coat_weight = c.process.target_coat_weight;
    r.inputs.process.target_dry_coat_weight = c.process.target_dry_coat_weight;
    r.inputs.process.target_unknown = c.process.target_unknown;
    if (by_speed) {
        r.errors.speed = unknown_error;
        r.error_estimate = std::max(r.error_estimate, unknown_error / found);
    } else {
        r.inputs.process.load = found;
        r.errors.load = std::max(r.errors.load, unknown_error);
        r.error_estimate = std::max(r.error_estimate, r.errors.load / found);
    }
    return r;
}

}  // namespace velmora::study
