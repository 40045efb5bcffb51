#include "study/soft_roll.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "study/case_checks.h"
#include "study/coat_figures.h"
#include "study/roll_film.h"
#include "study/roll_law.h"
#include "study/roll_newtonian.h"
#include "study/study.h"

namespace velmora::study {

namespace {

// The largest grid: 640 nodes for a local cover (a banded step), 320 for
// the half-space (a dense one, whose cost grows as the nodes cubed).
constexpr int kFirstDegree = 4, kLastDegree = 128, kMostNodes = 641, kMostDenseNodes = 321;
// Two grids whose flow rates and exit gaps agree to this (relative), and
// their loads to a thousand times this, end the refinement.
constexpr double kAgreement = 1e-11;

[[noreturn]] void Contact() {
    throw StudyError(StudyError::Kind::InvalidInput, "roll.cover_modulus",
                     "The soft cover closes the gap (contact): this model holds only while the film "
                     "separates the blade from the roll.");
}

[[noreturn]] void TooSoft() {
    throw StudyError(StudyError::Kind::NotConverged, "roll.cover_modulus",
                     "The film over this soft cover could not be solved: the cover gives way by more "
                     "than the gap can follow (too soft for this gap and speed, or on the edge of contact).");
}

struct Figures {
    double q = 0, h0 = 0, load = 0, moment = 0, web_shear = 0, blade_shear = 0;
    double max_p = 0, max_at = 0, min_p = 0, min_at = 0;
};

// The extreme of the interpolated pressure next to node i: golden sections
// on the interval between its neighbours.
double Extreme(const RollFilm& film, const RollState& s, int i, double sign, double& at) {
    at = film.X(i);
    if (i == 0 || i + 1 >= film.Nodes()) return s.p[i];
    double a = film.X(i - 1), b = film.X(i + 1);
    const double r = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = sign * film.Pressure(s, c), fd = sign * film.Pressure(s, d);
    for (int k = 0; k < 80 && b - a > 1e-14 * film.Shape().Length(); ++k) {
        if (fc > fd) {
            b = d, d = c, fd = fc, c = b - r * (b - a), fc = sign * film.Pressure(s, c);
        } else {
            a = c, c = d, fc = fd, d = a + r * (b - a), fd = sign * film.Pressure(s, d);
        }
    }
    const double x = 0.5 * (a + b), v = film.Pressure(s, x);
    if (sign * v < sign * s.p[i]) return s.p[i];
    at = x;
    return v;
}

Figures FiguresOf(const RollFilm& film, const RollState& s) {
    Figures f;
    const RollFilm::Integrals in = film.Integrate(s);
    f.q = s.q;
    f.h0 = s.h0;
    f.load = in.load;
    f.moment = in.moment;
    f.web_shear = in.web_shear;
    f.blade_shear = in.blade_shear;
    const auto [lo, hi] = std::minmax_element(s.p.begin(), s.p.end());
    f.max_p = Extreme(film, s, static_cast<int>(hi - s.p.begin()), 1.0, f.max_at);
    f.min_p = Extreme(film, s, static_cast<int>(lo - s.p.begin()), -1.0, f.min_at);
    return f;
}

std::string Percent(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2g", 100.0 * v);
    return buf;
}

}  // namespace

std::string CoverStrainWarning(double max_strain) {
    return "The roll's cover is squeezed by " + Percent(max_strain) +
           " % of its thickness: beyond about 10 % a linear cover no longer holds.";
}

namespace {

// Where the blade's shear stress changes sign between nodes: bisection on
// the interpolated state.
double StressCrossing(const RollFilm& film, const RollState& s, double a, double b) {
    auto tau = [&](double x) { return film.Law().Invert(s.q, film.GapAt(s, x)).tau_blade; };
    const bool back_a = tau(a) > 0.0;
    for (int k = 0; k < 50 && b - a > 1e-13 * film.Shape().Length(); ++k) {
        const double m = 0.5 * (a + b);
        if ((tau(m) > 0.0) == back_a) a = m;
        else b = m;
    }
    return 0.5 * (a + b);
}

// The case at a solved state's exit gap (load mode moves it): the next
// grid's pieces follow it.
Case At(const Case& c, const RollState& s) {
    Case out = c;
    out.blade.exit_gap = s.h0;
    return out;
}

// The gap, and a Winkler cover that the pond's pressure alone presses onto
// the blade at the inlet (contact).
void CheckRoll(const Case& c) {
    const Gap shape(c.blade, c.blade.exit_gap, false);
    CheckGap(shape);
    if (c.roll.compliance == Compliance::Winkler &&
        !(shape(0.0) + c.roll.cover_thickness / c.roll.cover_modulus * c.process.inlet_pressure > 0.0))
        Contact();
}

}  // namespace

Result SolveOnRoll(const Case& c) {
    CheckRoll(c);
    if (auto fast = SolveNewtonianOnWinkler(c)) return *std::move(fast);
    if (auto fast = SolveLawOnWinkler(c)) return *std::move(fast);
    return CollocateOnRoll(c);
}

Result CollocateOnRoll(const Case& c, int degree) {
    CheckRoll(c);
    int n = degree > 0 ? std::max(4, degree + degree % 2) : kFirstDegree;
    // The first grid from the rigid roll; each finer one from the last.
    auto film = std::make_unique<RollFilm>(c, n);
    const int pieces = static_cast<int>(film->Pieces().size());
    const int nodes = c.roll.compliance == Compliance::Winkler ? kMostNodes : kMostDenseNodes;
    const int most = std::max(8, std::min(kLastDegree, (nodes - 1) / pieces / 2 * 2));
    RollState state = film->Start();
    bool closed = false;
    if (!film->Solve(state, closed, true)) closed ? Contact() : TooSoft();
    Figures fine = FiguresOf(*film, state), coarse = fine;
    bool refined = false;
    // The power law's flow law is not smooth where a wall's stress changes
    // sign: the pieces break there too, as found on the last grid.
    // Where the pressure falls at the exit faster than the pieces shrink,
    // they shrink further.
    const bool kinked = c.liquid.model == LiquidModel::PowerLaw && c.liquid.index != 1.0;
    std::vector<double> cuts;
    double width = 0;
    {
        const double w = film->ExitWidth(state);
        if (w < 0.5 * state.h0) width = w;
    }
    if (kinked) cuts = film->StressReversals(state);
    {
        if (!cuts.empty() || width > 0 || state.h0 != c.blade.exit_gap) {
            auto cut = std::make_unique<RollFilm>(At(c, state), n, cuts, width);
            RollState next = cut->Interpolated(*film, state);
            if (!cut->Solve(next, closed)) closed ? Contact() : TooSoft();
            film = std::move(cut);
            state = std::move(next);
            fine = coarse = FiguresOf(*film, state);
            if (kinked) cuts = film->StressReversals(state);
        }
    }
    while (degree == 0) {
        // The degree grows by half: the grid past convergence that the
        // comparison needs costs less than a doubled one.
        const int next_n = (3 * n / 2 + 1) / 2 * 2;
        if (next_n > most) break;
        auto finer = std::make_unique<RollFilm>(At(c, state), next_n, cuts, width);
        RollState next = finer->Interpolated(*film, state);
        if (!finer->Solve(next, closed)) closed ? Contact() : TooSoft();
        coarse = fine;
        fine = FiguresOf(*finer, next);
        film = std::move(finer);
        state = std::move(next);
        if (kinked) cuts = film->StressReversals(state);
        n = next_n;
        refined = true;
        if (std::abs(fine.q - coarse.q) <= kAgreement * std::abs(fine.q) &&
            std::abs(fine.load - coarse.load) <= 1000 * kAgreement * std::abs(fine.load) &&
            std::abs(fine.h0 - coarse.h0) <= kAgreement * fine.h0)
            break;
    }
    // Still far apart on the finest grid: the pressure is not resolved.
    auto apart = [&](double f, double g, double scale) { return !(std::abs(f - g) <= 1e-6 * scale); };
    const double peak = std::max(std::abs(fine.max_p), std::abs(fine.min_p));
    if (refined && (apart(fine.q, coarse.q, std::abs(fine.q)) || apart(fine.load, coarse.load, std::abs(fine.load)) ||
                    apart(fine.max_p, coarse.max_p, peak) || apart(fine.h0, coarse.h0, fine.h0)))
        TooSoft();

    const Gap gap(c.blade, state.h0, false);
    const double u = c.process.speed, len = gap.Length();
    const double q = fine.q;
    auto err = [&](double f, double g) { return refined ? std::abs(f - g) + 1e-13 * std::abs(f) : 0.0; };
    Result r;
    r.inputs = c;
    r.inputs.blade.exit_gap = state.h0;
    r.flow_rate = q;
    r.wet_thickness = q / u;
    const Liquid& l = c.liquid;
    r.exit_gap = film->GapAt(state, len);
    r.inlet_gap = film->GapAt(state, 0.0);
    SetCoatWeights(r, l);
    if (l.density)
        r.reduced_reynolds = ReducedReynolds(*l.density, u, r.exit_gap, Rheology(l).Viscosity(u / r.exit_gap), len);
    r.load = fine.load;
    r.centre_of_pressure = fine.moment / fine.load;
    r.max_pressure = fine.max_p;
    r.max_pressure_at = fine.max_at;
    r.min_pressure = fine.min_p;
    r.min_pressure_at = fine.min_at;
    r.web_shear_force = fine.web_shear;
    r.blade_shear_force = fine.blade_shear;
    const double scale_p = std::max(std::abs(fine.max_p), std::abs(fine.min_p));
    r.errors = {err(q, coarse.q),
                err(q, coarse.q) / u,
                err(fine.load, coarse.load),
                refined ? std::abs(r.centre_of_pressure - coarse.moment / coarse.load) + 1e-13 * len : 0.0,
                refined ? std::abs(fine.max_p - coarse.max_p) + 1e-13 * scale_p : 0.0,
                refined ? std::abs(fine.min_p - coarse.min_p) + 1e-13 * scale_p : 0.0,
                err(fine.web_shear, coarse.web_shear),
                err(fine.blade_shear, coarse.blade_shear)};
    r.errors.exit_gap = film->Loaded() && refined ? std::abs(fine.h0 - coarse.h0) + 1e-15 * fine.h0 : 0.0;
    auto rel = [](double e, double v) { return v != 0.0 ? e / std::abs(v) : 0.0; };
    r.error_estimate = std::max({rel(r.errors.flow_rate, q), rel(r.errors.load, r.load),
                                 rel(r.errors.centre_of_pressure, r.centre_of_pressure),
                                 rel(r.errors.web_shear_force, r.web_shear_force),
                                 rel(r.errors.blade_shear_force, r.blade_shear_force),
                                 rel(r.errors.exit_gap, state.h0)});

    // The gap's slope (the rigid gap's and the cover's, differentiated on
    // the nodes), the backflow and the cover from the nodes.
    const std::vector<double> delta = film->Deflection(state);
    const std::vector<LocalFlow> flow = film->Flows(state);
    double slope = 0.0;
    const auto& pcs = film->Pieces();
    for (std::size_t k = 0; k < pcs.size(); ++k)
        for (int j = 0; j <= n; ++j) {
            double dd = 0;
            for (int m = 0; m <= n; ++m) dd += pcs[k].D(j, m) * delta[k * n + m];
            const double x = pcs[k].Nodes()[j];
            slope = std::max(slope, std::abs(gap.Slope(std::clamp(x, 0.0, len * (1 - 1e-12))) + dd));
        }
    bool back = flow[0].tau_blade > 0.0;
    double back_from = 0.0;
    for (int i = 1; i < film->Nodes(); ++i) {
        if ((flow[i].tau_blade > 0.0) == back) continue;
        const double at = StressCrossing(*film, state, film->X(i - 1), film->X(i));
        if (back) r.backflow.emplace_back(back_from, at);
        else back_from = at;
        back = !back;
    }
    if (back) r.backflow.emplace_back(back_from, len);

    CoverDeflection cover;
    for (int i = 0; i < film->Nodes(); ++i) {
        cover.max_deflection = std::max(cover.max_deflection, std::abs(delta[i]));
        cover.max_strain = std::max(cover.max_strain, std::abs(state.p[i]) / c.roll.cover_modulus);
    }
    for (int k = 0; k <= 200; ++k) {
        const double x = len * k / 200.0;
        cover.x.push_back(x);
        cover.pressure.push_back(film->Pressure(state, x));
        cover.deflection.push_back(film->Cover().At(x, state.p));
        // Between the nodes too the film must separate blade and roll.
        if (!(gap(x) + cover.deflection.back() > 0.0)) Contact();
    }
    cover.max_strain = std::max(cover.max_strain, std::abs(fine.max_p) / c.roll.cover_modulus);
    // The deflection's error: the pressure's through the compliance.
    const double give = cover.max_deflection / std::max(scale_p, 1e-300);
    cover.error = give * r.errors.max_pressure;
    r.gap_slope = slope;
    r.warnings = Warnings(r.reduced_reynolds, r.gap_slope, r.min_pressure, r.exit_gap > r.inlet_gap, false);
    if (cover.max_strain > kCoverStrainLimit) r.warnings.push_back(CoverStrainWarning(cover.max_strain));
    if (c.roll.compliance == Compliance::HalfSpace) {
        if (c.roll.cover_thickness < len)
            r.warnings.push_back("The roll's cover is thinner than the blade is long: a half-space cover "
                                 "holds only for a cover much thicker than the blade; a Winkler cover fits "
                                 "a thin one better.");
        if (c.process.inlet_pressure != 0.0)
            r.warnings.push_back("The half-space cover carries only the film's pressure under the blade: "
                                 "the pond's pressure on the cover ahead of the blade is left out.");
    }
    r.cover = std::move(cover);
    return r;
}

}  // namespace velmora::study
