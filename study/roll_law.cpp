#include "study/roll_law.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "study/case_checks.h"
#include "study/coat_figures.h"
#include "study/film.h"
#include "study/gap.h"
#include "study/local_flow.h"
#include "study/monotone_root.h"
#include "study/rheology.h"
#include "study/roll_law_film.h"
#include "study/roll_result.h"
#include "study/soft_roll.h"
#include "study/study.h"

namespace velmora::study {

namespace {

using namespace roll_law;

using Figures = RollFigures;

// The pressure at x from the nodes: quintic Hermite between them, with
// dp/dx = G and d2p/dx2 = dG/dx.
std::vector<double> Stations(const Solution& s, const std::vector<double>& xs, const Node& in,
                             const Node& exit) {
    std::vector<Node> n;
    n.reserve(s.pass.nodes.size() + 2);
    n.push_back(in);
    for (const Node& k : s.pass.nodes)
        if (k.x > n.back().x) n.push_back(k);
    const double len = xs.back();
    while (n.size() > 1 && n.back().x >= len) n.pop_back();
    n.push_back(exit);
    std::vector<double> out;
    out.reserve(xs.size());
    std::size_t i = 0;
    for (double x : xs) {
        while (i + 2 < n.size() && x > n[i + 1].x) ++i;
        const Node &a = n[i], &b = n[i + 1];
        const double d = b.x - a.x, t = std::clamp((x - a.x) / d, 0.0, 1.0);
        const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
        const double h0b = 1 - 10 * t3 + 15 * t4 - 6 * t5, h1b = t - 6 * t3 + 8 * t4 - 3 * t5;
        const double h2b = 0.5 * (t2 - 3 * t3 + 3 * t4 - t5), h3b = 10 * t3 - 15 * t4 + 6 * t5;
        const double h4b = -4 * t3 + 7 * t4 - 3 * t5, h5b = 0.5 * (t3 - 2 * t4 + t5);
        out.push_back(h0b * a.p + h1b * d * a.g + h2b * d * d * a.gx + h3b * b.p + h4b * d * b.g + h5b * d * d * b.gx);
    }
    return out;
}

}  // namespace

std::optional<Result> SolveLawOnWinkler(const Case& c, bool tabulated) {
    if (c.roll.compliance != Compliance::Winkler || c.blade.shape != GapShape::Plane ||
        c.blade.mounting != Mounting::Rigid || c.process.mode == Mode::Target || !(c.roll.cover_thickness > 0.0))
        return std::nullopt;
    const bool loaded = c.process.mode == Mode::Load;
    if (loaded && !(c.blade.angle && *c.blade.angle > 0.0)) return std::nullopt;
    const double u = c.process.speed;
    LocalFlowLaw law(Rheology(c.liquid), u, tabulated);
    {
        const Gap gap(c.blade, c.blade.exit_gap, false);
        law.Cover(3.0 * Film::ExpectedStress(gap, law, c.process.inlet_pressure));
    }
    LocalFlowLaw::Warm warm;
    double met = 0;
    double h0 = c.blade.exit_gap, h0_error = 0;
    Solution coarse, fine, last;
    bool reuse = false;
    if (loaded) {
        // The exit gap whose film carries the load: a root in ln H0, by
        // secant steps (ln W nearly linear in ln H0, the rigid plane
        // slider's slope -2 to start).
        bool have = false, solved = false;
        double last_tol = 0, last_t = NAN;
        auto fn = [&](double t, double accuracy) -> double {
            Solution s;
            const double tol = std::clamp(0.01 * accuracy, kFine, kCoarse);
            // From the last trial's solution, or afresh where that start fails.
            if (!(have && SolveFilm(c, law, warm, met, std::exp(t), tol, &last, s)) &&
                !SolveFilm(c, law, warm, met, std::exp(t), tol, nullptr, s))
                return NAN;
            if (!(s.pass.load > 0.0)) return NAN;
            last = std::move(s);
            last_tol = tol;
            last_t = t;
            have = true;
            return std::log(last.pass.load / c.process.load);
        };
        double t0 = std::log(h0);
        double f0 = fn(t0, 1e-6), slope = -2.0;
        for (int it = 0; it < 14 && std::isfinite(f0); ++it) {
            const double step = -f0 / slope;
            const double t1 = t0 + std::clamp(step, -2.0, 2.0);
            if (!(t1 > std::log(1e-9) && t1 < std::log(1e-1))) break;
            const double f1 = fn(t1, std::max(1e-10, std::min(1e-6, 1e-3 * std::abs(step))));
            if (!std::isfinite(f1)) break;
            if (f1 != f0) slope = (f1 - f0) / (t1 - t0);
            if (!(slope < 0.0)) break;
            t0 = t1;
            f0 = f1;
            if (std::abs(f1) <= 1e-12 || (std::abs(step) <= 1e-13 && std::abs(f1) <= 1e-11)) {
                solved = true;
                h0 = std::exp(t0);
                reuse = last_tol == kFine && last_t == t0;
                h0_error = h0 * (std::abs(f1 / slope) + 10.0 * kFine);
                break;
            }
        }
        if (!solved) {
            // The bracketed finder; a load that even the narrowest exit gap
            // does not carry is refused here: the cover's give caps it.
            bool failed = false;
            auto sample = [&](double t, double accuracy) {
                RootSample out;
                out.value = fn(t, accuracy);
                out.error = 10.0 * std::clamp(0.01 * accuracy, kFine, kCoarse);
                if (!std::isfinite(out.value)) failed = true;
                return out;
            };
            RootSearch search;
            search.start = std::log(h0);
            search.step = 0.5;
            search.direction = -1;
            // Down to a thousandth of the given exit gap (or a nanometre):
            // there the cover's give has long outgrown the gap.
            search.lower = std::log(std::max(1e-9, 1e-3 * c.blade.exit_gap));
            search.upper = std::log(1e-1);
            search.rel_tol = 1e-15;
            search.abs_tol = 1e-14;
            search.f_tol = 1e-14;
            search.coarsest = 1e-6;
            search.finest = 1e-10;
            const Root root = FindRoot(sample, search);
            if (!failed && root.status == RootStatus::NoRootBelow) {
                const long most = std::lround(c.process.load * std::exp(root.at_end.value));
                throw StudyError(StudyError::Kind::NotConverged, "process.load",
                                 "No exit gap carries this blade load over the soft roll: however close the blade "
                                 "comes, the cover gives way and the film carries at most " +
                                     std::to_string(most) + " N/m.");
            }
            // A trial that failed, or no root: the mounting's bracketed search decides.
            if (failed || root.status != RootStatus::Solved) return std::nullopt;
            h0 = std::exp(root.t);
            h0_error = h0 * root.error;
            if (std::isfinite(root.slope) && root.slope != 0.0) h0_error += h0 * std::abs(root.at_end.value / root.slope);
            reuse = last_tol == kFine && last_t == root.t;
        }
    }
    if (loaded && reuse) fine = std::move(last);
    else if (!SolveFilm(c, law, warm, met, h0, kFine, loaded ? &last : nullptr, fine)) return std::nullopt;
    if (!SolveFilm(c, law, warm, met, h0, kCoarse, &fine, coarse)) return std::nullopt;
    const Gap gap(c.blade, h0, false);
    const double len = gap.Length(), comp = c.roll.cover_thickness / c.roll.cover_modulus;
    const double m = (h0 - gap.InletGap()) / len;
    const Figures a = RollFiguresOf(c, len, coarse.map.q, coarse.pass),
                  b = RollFiguresOf(c, len, fine.map.q, fine.pass);
    const double scale_p = std::max(std::abs(b.max_p), std::abs(b.min_p));
    // Not certified: the exit's x or p missed by more than the solves' agreement.
    if (!RollSolvesAgree(a, b, len, 1e-12)) return std::nullopt;
    Result r = RollResultOf(c, h0, h0_error, loaded, a, b, gap.InletGap(), len, comp, 1e-12);
    const double q = r.flow_rate;

    // dh/dx = m + c G: its largest size over the ends and the nodes.
    LocalFlowLaw::Warm none;
    LocalFlow at_in, at_out;
    try {
        at_in = law.Invert(q, r.inlet_gap, &none, true);
        at_out = law.Invert(q, h0, &none, true);
    } catch (const StudyError&) {
        return std::nullopt;
    }
    const double g_in = at_in.gradient, g_out = at_out.gradient;
    r.gap_slope = std::max(std::abs(m + comp * g_in), std::abs(m + comp * g_out));
    for (const Node& k : fine.pass.nodes) r.gap_slope = std::max(r.gap_slope, std::abs(m + comp * k.g));
    // Backflow under the blade where its wall stress is positive.
    auto back = [&](double h) {
        try {
            return law.Invert(q, h, &none).tau_blade > 0.0;
        } catch (const StudyError&) {
            return false;
        }
    };
    const bool back_in = back(r.inlet_gap), back_out = back(h0);
    if (back_in && back_out) r.backflow.emplace_back(0.0, len);
    else if (back_in) r.backflow.emplace_back(0.0, std::isfinite(b.back_at) ? b.back_at : len);
    else if (back_out) r.backflow.emplace_back(std::isfinite(b.back_at) ? b.back_at : 0.0, len);

    CoverDeflection cover;
    for (int k = 0; k <= 200; ++k) cover.x.push_back(len * k / 200.0);
    cover.pressure = Stations(fine, cover.x, {0.0, c.process.inlet_pressure, r.inlet_gap, g_in, at_in.dgradient_dh * (m + comp * g_in)},
                              {len, 0.0, h0, g_out, at_out.dgradient_dh * (m + comp * g_out)});
    for (std::size_t k = 0; k < cover.x.size(); ++k) {
        cover.deflection.push_back(comp * cover.pressure[k]);
        if (!(gap(cover.x[k]) + cover.deflection.back() > 0.0)) return std::nullopt;
    }
    cover.max_deflection = comp * scale_p;
    cover.max_strain = scale_p / c.roll.cover_modulus;
    cover.error = comp * r.errors.max_pressure;
    r.warnings = Warnings(r.reduced_reynolds, r.gap_slope, r.min_pressure, r.exit_gap > r.inlet_gap, false);
    if (cover.max_strain > kCoverStrainLimit) r.warnings.push_back(CoverStrainWarning(cover.max_strain));
    r.cover = std::move(cover);
    return r;
}

}  // namespace velmora::study
