#include "study/bent_blade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "study/beam.h"
#include "study/bent_follow.h"
#include "study/bent_rigid.h"
#include "study/case_checks.h"
#include "study/coat_figures.h"
#include "study/elastic_blade.h"
#include "study/soft_roll.h"
#include "study/study.h"

namespace velmora::study {

namespace {

[[noreturn]] void NotSolved(const char* key, const std::string& why) {
    throw StudyError(StudyError::Kind::NotConverged, key, why);
}

// The extremum of the cubic Hermite through (p0, slope m0) and (p1, m1) on
// [0, 1] (m in units of the interval), where its derivative vanishes inside.
void HermiteExtremes(double p0, double m0, double p1, double m1, double& best, double& at, bool maximum) {
    const double a = 6 * p0 + 3 * m0 - 6 * p1 + 3 * m1, b = -6 * p0 - 4 * m0 + 6 * p1 - 2 * m1, c = m0;
    double roots[2];
    int k = 0;
    if (std::abs(a) < 1e-300) {
        if (std::abs(b) > 0) roots[k++] = -c / b;
    } else {
        const double disc = b * b - 4 * a * c;
        if (disc >= 0) {
            const double sq = std::sqrt(disc), qq = -0.5 * (b + std::copysign(sq, b));
            roots[k++] = qq / a;
            if (qq != 0) roots[k++] = c / qq;
        }
    }
    for (int i = 0; i < k; ++i) {
        const double t = roots[i];
        if (!(t > 0 && t < 1)) continue;
        const double v = (1 + 2 * t) * (1 - t) * (1 - t) * p0 + t * (1 - t) * (1 - t) * m0 + t * t * (3 - 2 * t) * p1 +
                         t * t * (t - 1) * m1;
        if (maximum ? v > best : v < best) best = v, at = t;
    }
}

BentFigures FiguresOf(const BentProblem& p, const BentLaw& law, BentScheme scheme, const BentState& s,
                      double cos_t) {
    BentFigures f;
    const std::size_t last = s.y.size() - 1;
    f.flow_rate = s.q;
    f.load = -s.y[0][3];
    f.moment = s.y[0][2];
    f.wetted_length = s.exit;
    f.split = s.split;
    f.engagement = s.engagement;
    f.tip_rotation = s.y[last][1];
    f.tip_deflection = (s.y[last][0] + s.y[last][1] * (p.length - s.exit)) / cos_t;
    f.exit_gap = s.Gap(p, last);
    f.inlet_gap = s.Gap(p, 0);
    f.min_gap = HUGE_VAL;
    f.max_pressure = -HUGE_VAL;
    f.min_pressure = HUGE_VAL;
    std::vector<double> g(s.y.size()), tw(s.y.size()), tb(s.y.size());
    for (std::size_t i = 0; i <= last; ++i) {
        const double h = s.Gap(p, i);
        if (h < f.min_gap) f.min_gap = h, f.min_gap_at = s.X(i);
        f.x.push_back(s.X(i));
        f.h.push_back(h);
        f.p.push_back(s.y[i][4]);
        double gh, gq;
        law.Gradient(s.q, h, g[i], gh, gq);
        law.Stresses(s.q, h, tw[i], tb[i]);
        f.gap_slope = std::max(f.gap_slope, std::abs(s.y[i][1] - p.slope));
    }
    f.g = g;
    // Pressure extremes: the nodes, then the cubic through each neighbouring interval.
    for (int sign : {1, -1}) {
        const bool maximum = sign > 0;
        std::size_t k = 0;
        for (std::size_t i = 0; i <= last; ++i)
            if (maximum ? s.y[i][4] > s.y[k][4] : s.y[i][4] < s.y[k][4]) k = i;
        double best = s.y[k][4], at = s.X(k);
        for (std::size_t i : {k > 0 ? k - 1 : k, k}) {
            if (i >= last) continue;
            const double dx = s.X(i + 1) - s.X(i);
            double v = best, t = -1;
            HermiteExtremes(s.y[i][4], dx * g[i], s.y[i + 1][4], dx * g[i + 1], v, t, maximum);
            if (t >= 0) best = v, at = s.X(i) + t * dx;
        }
        (maximum ? f.max_pressure : f.min_pressure) = best;
        (maximum ? f.max_pressure_at : f.min_pressure_at) = at;
    }
    // Shear forces: the scheme's own rule.
    for (std::size_t i = 0; i < last; ++i) {
        const double dx = s.X(i + 1) - s.X(i);
        if (scheme == BentScheme::Simpson) {
            const double hm = s.MidGap(p, i, g[i], g[i + 1]);
            double twm, tbm;
            law.Stresses(s.q, hm, twm, tbm);
            f.web_shear_force += dx / 6.0 * (tw[i] + 4 * twm + tw[i + 1]);
            f.blade_shear_force -= dx / 6.0 * (tb[i] + 4 * tbm + tb[i + 1]);
        } else {
            f.web_shear_force += 0.5 * dx * (tw[i] + tw[i + 1]);
            f.blade_shear_force -= 0.5 * dx * (tb[i] + tb[i + 1]);
        }
    }
    return f;
}

void CheckSolved(const BentFigures& f) {
    if (!(f.flow_rate > 0.0))
        NotSolved("", "The bent blade's film carries no coat: its flow rate comes out zero or negative (the pond's "
                      "suction draws the liquid back harder than the web drags it).");
}

}  // namespace

BentFigures SolveBentOnGrid(const Case& c, BentScheme scheme, int n) {
    const BentProblem p = BentProblemOf(c);
    BentLaw law(c.liquid, c.process.speed);
    BentState s = FollowBent(p, law);
    BentState t = Regrid(p, law, s, n, s.exit, PressureLength(p, s));
    if (!SolveBentSystem(p, law, scheme, t)) NotSolved("", "The bent blade's film could not be solved on this grid.");
    BentFigures f = FiguresOf(p, law, scheme, t, std::cos(c.blade.holder_angle));
    CheckSolved(f);
    return f;
}

}  // namespace velmora::study

namespace velmora::study {

namespace {

// One figure from the grids of n and 2n intervals: Richardson's value, and
// the grids' whole difference as its bound (fifteen times the fine grid's
// error in the fourth-order limit: the liquids' tabulated flow curves leave
// the limit a few times off).
struct Extrapolated {
    double value, error;
};
// A power law is only finitely smooth where the stress changes sign at a
// wall: there the grids converge more slowly, and the bound is four times
// their difference.
Extrapolated Richardson(double coarse, double fine, double floor_rel, double safety) {
    const double v = fine + (fine - coarse) / 15.0;
    return {v, safety * std::abs(fine - coarse) + floor_rel * std::abs(v) + 1e-300};
}

double Relative(double e, double v) { return v != 0 ? std::abs(e / v) : 0.0; }

// The narrowest gap falling by this factor from grid to grid: no converging film.
constexpr double kRefinedThinning = 0.9;

struct Grid {
    BentState state;
    BentFigures figures;
    // The same grid's film under the rigid blade (where the correction holds).
    std::optional<BentFigures> rigid;
    double share = 0;  // DeflectionShare
};

Grid OnGrid(const BentProblem& p, BentLaw& law, const BentState& s, int n, double cos_t, bool correct) {
    Grid g{Regrid(p, law, s, n, s.exit, PressureLength(p, s)), {}, std::nullopt};
    // On a finer grid the exit may change its kind (tip or split): the
    // follower's step puts it right before the state is polished.
    if (!SolveBentSystem(p, law, BentScheme::Simpson, g.state) &&
        !(FollowStep(p, law, n, g.state) && SolveBentSystem(p, law, BentScheme::Simpson, g.state)))
        NotSolved("", "The bent blade's film could not be solved on the grid of " + std::to_string(n) + " intervals.");
    g.figures = FiguresOf(p, law, BentScheme::Simpson, g.state, cos_t);
    CheckSolved(g.figures);
    g.share = DeflectionShare(p, g.state);
    if (correct && !g.state.split && g.share < kCorrectedShare) {
        // The rigid blade's film on the same nodes: its discrete system is
        // the bent one with no compliance (no deflection), from this state.
        BentProblem r = p;
        r.compliance = 0.0;
        BentState t = g.state;
        for (auto& y : t.y) y[0] = y[1] = 0.0;
        if (SolveBentSystem(r, law, BentScheme::Simpson, t) && !t.split)
            g.rigid = FiguresOf(r, law, BentScheme::Simpson, t, cos_t);
    }
    return g;
}

std::string Text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2g", v);
    return buf;
}

}  // namespace

Result SolveBent(const Case& c) {
    const BentProblem p = BentProblemOf(c);
    BentLaw law(c.liquid, c.process.speed);
    const Blade& b = c.blade;
    const double cos_t = std::cos(b.holder_angle);
    const BentState s = FollowBent(p, law);
    // With a film under the rigid blade at the same holder, each figure is
    // the rigid engine's plus the bending's share: the bent film's figure
    // less the rigid blade's on the same grid, whose discretisation errors
    // cancel but for the part the deflection makes (to rounding, in the
    // rigid limit).
    const std::optional<RigidReference> rigid =
        DeflectionShare(p, s) < kCorrectedShare ? RigidOf(c, p) : std::nullopt;
    // Grids of n and 2n intervals, doubled until the flow rate's and the
    // load's estimates fall below 1.5e-7 of them (at most 1024 intervals).
    int n = 48;
    Grid coarse = OnGrid(p, law, s, n, cos_t, rigid.has_value());
    Grid fine = OnGrid(p, law, coarse.state, 2 * n, cos_t, rigid.has_value());
    auto corrected = [&] { return rigid && coarse.rigid && fine.rigid; };
    // The figure m of one grid, less the rigid blade's where it corrects.
    auto bending = [&](const Grid& g, double BentFigures::*m) {
        return corrected() ? g.figures.*m - (*g.rigid).*m : g.figures.*m;
    };
    const double floor_rel = 4.0 * law.Accuracy() + 1e-14;
    // The corrected figure's error: the change of the bending's share from
    // grid to grid, and the part of the grids' own error that the deflection
    // leaves uncancelled (its share of the gap times the uncorrected change).
    auto change = [&](double BentFigures::*m) {
        const double plain = std::abs(fine.figures.*m - coarse.figures.*m);
        if (!corrected()) return plain;
        return std::abs(bending(fine, m) - bending(coarse, m)) + std::max(coarse.share, fine.share) * plain;
    };
    auto converged = [&]() {
        const BentFigures& f = fine.figures;
        return Relative(change(&BentFigures::flow_rate), f.flow_rate) < 1.5e-7 &&
               Relative(change(&BentFigures::load), f.load) < 1.5e-7;
    };
    while (!converged() && n < 512) {
        // A film that keeps thinning as the grid is refined has no thin-film
        // limit: the blade's edge presses into the web or the cover (over a
        // soft roll, where the pressure falls to zero at the tip, the tip's
        // gap then closes toward contact).
        if (fine.figures.min_gap < kRefinedThinning * coarse.figures.min_gap)
            NotSolved("", "The blade is pressed onto the web: its film thins toward contact as the grid is refined (" +
                              MicrometreText(coarse.figures.min_gap) + " µm on " + std::to_string(n) +
                              " intervals, " + MicrometreText(fine.figures.min_gap) + " µm on " +
                              std::to_string(2 * n) + "), which this model does not carry.");
        n *= 2;
        coarse = std::move(fine);
        fine = OnGrid(p, law, coarse.state, 2 * n, cos_t, rigid.has_value());
    }
    const BentFigures& f = fine.figures;
    const double safety = c.liquid.model == LiquidModel::PowerLaw && c.liquid.index != 1.0 ? 4.0 : 1.0;
    auto ex = [&](double BentFigures::*m) {
        if (!corrected()) return Richardson(coarse.figures.*m, f.*m, floor_rel, safety);
        const double v = rigid->value.*m + Richardson(bending(coarse, m), bending(fine, m), 0.0, safety).value;
        return Extrapolated{v, safety * change(m) + rigid->error.*m + floor_rel * std::abs(v) + 1e-300};
    };

    Result r;
    r.inputs = c;
    const auto q = ex(&BentFigures::flow_rate), w = ex(&BentFigures::load), mom = ex(&BentFigures::moment);
    const double u = c.process.speed;
    r.flow_rate = q.value;
    r.errors.flow_rate = q.error;
    r.wet_thickness = q.value / u;
    r.errors.wet_thickness = q.error / u;
    SetCoatWeights(r, c.liquid);
    r.load = w.value;
    r.errors.load = w.error;
    r.centre_of_pressure = mom.value / w.value;
    r.errors.centre_of_pressure = (mom.error + std::abs(r.centre_of_pressure) * w.error) / std::abs(w.value);
    const auto pmax = ex(&BentFigures::max_pressure), pmin = ex(&BentFigures::min_pressure);
    r.max_pressure = pmax.value;
    r.errors.max_pressure = pmax.error;
    r.max_pressure_at = f.max_pressure_at;
    r.min_pressure = pmin.value;
    r.errors.min_pressure = pmin.error;
    r.min_pressure_at = f.min_pressure_at;
    const auto web = ex(&BentFigures::web_shear_force), blade = ex(&BentFigures::blade_shear_force);
    r.web_shear_force = web.value;
    r.errors.web_shear_force = web.error;
    r.blade_shear_force = blade.value;
    r.errors.blade_shear_force = blade.error;
    const auto h0 = ex(&BentFigures::exit_gap), h1 = ex(&BentFigures::inlet_gap);
    r.exit_gap = h0.value;
    r.errors.exit_gap = h0.error;
    r.inlet_gap = h1.value;
    r.blade_force = c.process.inlet_pressure * h1.value - web.value;
    r.errors.blade_force = web.error + std::abs(c.process.inlet_pressure) * h1.error;
    r.gap_slope = f.gap_slope;
    const auto xe = ex(&BentFigures::wetted_length);
    if (c.liquid.density)
        r.reduced_reynolds = ReducedReynolds(*c.liquid.density, u, h0.value, law.Viscosity(u / h0.value), xe.value);
    // Backflow by the blade: where the stress on it is positive.
    {
        const BentState& st = fine.state;
        double from = NAN, prev = 0;
        for (std::size_t i = 0; i < st.y.size(); ++i) {
            double tw, tb;
            law.Stresses(st.q, st.Gap(p, i), tw, tb);
            const double x = st.X(i);
            if (i > 0 && (tb > 0) != (prev > 0)) {
                const double xc = st.X(i - 1) + (x - st.X(i - 1)) * prev / (prev - tb);
                if (tb > 0) from = xc;
                else r.backflow.push_back({from, xc});
            } else if (i == 0 && tb > 0) {
                from = 0.0;
            }
            prev = tb;
        }
        if (prev > 0) r.backflow.push_back({from, st.exit});
    }
    r.inputs.blade.exit_gap = h0.value;

    // The blade.
    BladeBending bend;
    const double d = PlateStiffness(b.modulus, b.thickness, b.poisson);
    bend.stiffness = d;
    const auto tip = ex(&BentFigures::tip_deflection), rot = ex(&BentFigures::tip_rotation);
    const auto eng = ex(&BentFigures::engagement), hmin = ex(&BentFigures::min_gap);
    bend.tip_deflection = tip.value;
    bend.tip_rotation = rot.value;
    bend.holder_force = -w.value * cos_t;
    bend.holder_moment = mom.value;
    bend.engagement = p.by_load ? eng.value : b.engagement;
    r.inputs.blade.engagement = bend.engagement;
    bend.film_x = f.x;
    bend.film_h = f.h;
    bend.film_p = f.p;
    bend.film_angle = b.holder_angle - rot.value;
    bend.wetted_length = xe.value;
    bend.min_gap = hmin.value;
    bend.errors.tip_deflection = tip.error;
    bend.errors.tip_rotation = rot.error;
    bend.errors.holder_force = w.error * cos_t;
    bend.errors.holder_moment = mom.error;
    bend.errors.engagement = p.by_load ? eng.error : 0.0;
    bend.errors.exit_gap = h0.error;
    bend.errors.film_angle = rot.error;
    bend.errors.wetted_length = f.split ? xe.error : 0.0;
    bend.errors.min_gap = hmin.error;
    {
        // The deflected free length on 41 stations: w = d / cos(theta) at x = s cos(theta).
        const BentState& st = fine.state;
        const std::size_t last = st.y.size() - 1;
        std::size_t j = 0;
        for (int k = 0; k <= 40; ++k) {
            const double sv = b.free_length * k / 40.0, x = sv * cos_t;
            double dv;
            if (x >= st.exit) {
                dv = st.y[last][0] + st.y[last][1] * (x - st.exit);
            } else {
                while (j + 1 < last && st.X(j + 1) < x) ++j;
                const double x0 = st.X(j), hx = st.X(j + 1) - x0, t = std::clamp((x - x0) / hx, 0.0, 1.0);
                dv = (1 + 2 * t) * (1 - t) * (1 - t) * st.y[j][0] + t * (1 - t) * (1 - t) * hx * st.y[j][1] +
                     t * t * (3 - 2 * t) * st.y[j + 1][0] + t * t * (t - 1) * hx * st.y[j + 1][1];
            }
            bend.s.push_back(sv);
            bend.w.push_back(dv / cos_t);
        }
    }

    const std::pair<double, double> relative[] = {
        {r.errors.flow_rate, r.flow_rate}, {r.errors.load, r.load},
        {r.errors.centre_of_pressure, r.centre_of_pressure}, {r.errors.max_pressure, r.max_pressure},
        {r.errors.web_shear_force, r.web_shear_force}, {r.errors.blade_shear_force, r.blade_shear_force},
        {r.errors.exit_gap, r.exit_gap}, {bend.errors.tip_deflection, bend.tip_deflection},
        {bend.errors.tip_rotation, bend.tip_rotation}, {bend.errors.wetted_length, bend.wetted_length}};
    for (const auto& [e, v] : relative) r.error_estimate = std::max(r.error_estimate, Relative(e, v));

    bool widening = f.split;
    for (const auto& y : fine.state.y) widening = widening || y[1] > p.slope;
    r.warnings = Warnings(r.reduced_reynolds, r.gap_slope, r.min_pressure, widening, false);
    if (std::abs(bend.tip_rotation) > kTipRotationLimit)
        r.warnings.push_back("The blade's tip turns by " + Text(bend.tip_rotation * 180.0 / M_PI) +
                             " degrees: beyond about 6 degrees the small-deflection plate errs by more than 0.4 %.");
    if (bend.min_gap < kThinFilmGap)
        r.warnings.push_back(ThinFilmWarning("The narrowest film under the bent blade", bend.min_gap));
    const double axial = w.value * std::sin(b.holder_angle);
    const double buckling = M_PI * M_PI * d / (4.0 * b.free_length * b.free_length);
    if (axial > 0.1 * buckling)
        r.warnings.push_back("The load along the blade is " + std::to_string(static_cast<int>(100 * axial / buckling)) +
                             " % of its buckling load: the beam's bending under it is left out.");
    r.bending = std::move(bend);
    if (p.cover > 0.0) {
        // The Winkler cover under the film: delta = k p on the finer grid's stations.
        CoverDeflection cover;
        for (const auto& y : fine.state.y) {
            cover.pressure.push_back(y[4]);
            cover.deflection.push_back(p.cover * y[4]);
            cover.max_deflection = std::max(cover.max_deflection, std::abs(p.cover * y[4]));
        }
        cover.x = f.x;
        cover.max_strain = std::max(std::abs(r.max_pressure), std::abs(r.min_pressure)) / c.roll.cover_modulus;
        cover.max_deflection = std::max(cover.max_deflection, p.cover * std::abs(r.max_pressure));
        cover.error = p.cover * std::max(r.errors.max_pressure, r.errors.min_pressure);
        if (cover.max_strain > kCoverStrainLimit) r.warnings.push_back(CoverStrainWarning(cover.max_strain));
        r.cover = std::move(cover);
    }
    return r;
}

}  // namespace velmora::study
