#include "study/film.h"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>

#include "study/gauss_kronrod.h"
#include "study/monotone_root.h"
#include "study/newtonian_film.h"
#include "study/study.h"

namespace velmora::study {

namespace {

constexpr double kEps = 2.220446049250313e-16;

// Integrates f piece by piece between consecutive breaks. With `smooth`
// each piece is mapped by x = a + (b - a)(3t^2 - 2t^3), whose flat ends turn
// a power-type singularity at a break (a wall stress changing sign) into a
// much smoother one.
// The t in [0, 1] of x = a + w (3t^2 - 2t^3), which rises with t.
double Unmapped(double x, double a, double w) {
    const double y = std::clamp((x - a) / w, 0.0, 1.0);
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 60 && hi - lo > 1e-15; ++i) {
        const double t = 0.5 * (lo + hi);
        (t * t * (3.0 - 2.0 * t) < y ? lo : hi) = t;
    }
    return 0.5 * (lo + hi);
}

// `partition`, when given, holds the points (x) between the quadrature's
// intervals of a like integrand met before (the same film at another flow
// rate): each piece starts out split there, and the points it ends with
// replace them.
template <std::size_t N, class F>
std::vector<QuadratureResult<N>> PieceByPiece(std::span<const double> br, const F& f,
                                              const std::array<double, N>& rel_tol, bool smooth,
                                              const std::array<double, N>& floors = {},
                                              double magnitude_tol = 2e-14,
                                              std::vector<double>* partition = nullptr) {
    std::vector<QuadratureResult<N>> pieces;
    const double whole = br.back() - br.front();
    std::vector<double> start, ends, next;
    for (std::size_t k = 0; k + 1 < br.size(); ++k) {
        const double a = br[k], w = br[k + 1] - br[k];
        if (!(w > 0.0)) {
            pieces.emplace_back();
            continue;
        }
        // A sliver (a break next to an end) holds a share of the integral
        // below the tolerance: one rule is enough there.
        const bool sliver = w < 1e-6 * whole;
        const std::size_t max_intervals = sliver ? 1 : 4000;
        // Each piece gets its share of the absolute floors.
        std::array<double, N> share;
        for (std::size_t i = 0; i < N; ++i) share[i] = floors[i] * (w / whole);
        // The earlier points well inside this piece, in its own variable.
        start.clear();
        if (partition && !sliver)
            for (double x : *partition)
                if (x > a + 1e-6 * w && x < br[k + 1] - 1e-6 * w) start.push_back(smooth ? Unmapped(x, a, w) : x);
        std::vector<double>* out = partition ? &ends : nullptr;
        if (!smooth) {
            pieces.push_back(IntegrateAdaptive<N>(f, a, br[k + 1], rel_tol, magnitude_tol, max_intervals, share,
                                                  &start, out));
        } else {
            auto mapped = [&](double t, double* v) {
                const double jac = 6.0 * t * (1.0 - t) * w;
                f(a + w * t * t * (3.0 - 2.0 * t), v);
                for (std::size_t i = 0; i < N; ++i) v[i] *= jac;
            };
            pieces.push_back(IntegrateAdaptive<N>(mapped, 0.0, 1.0, rel_tol, magnitude_tol, max_intervals, share,
                                                  &start, out));
        }
        pieces.back().converged = pieces.back().converged || sliver;
        if (partition)
            for (double t : ends) next.push_back(smooth ? a + w * t * t * (3.0 - 2.0 * t) : t);
    }
    if (partition) *partition = std::move(next);
    return pieces;
}

template <std::size_t N>
QuadratureResult<N> Sum(const std::vector<QuadratureResult<N>>& pieces, std::size_t count) {
    QuadratureResult<N> total;
    for (std::size_t k = 0; k < count && k < pieces.size(); ++k) {
        for (std::size_t i = 0; i < N; ++i) {
            total.value[i] += pieces[k].value[i];
            total.error[i] += pieces[k].error[i];
            total.magnitude[i] += pieces[k].magnitude[i];
        }
        total.intervals += pieces[k].intervals;
        total.converged = total.converged && pieces[k].converged;
    }
    return total;
}

template <std::size_t N, class F>
QuadratureResult<N> OverPieces(std::span<const double> br, const F& f, double rel_tol,
                               bool smooth = false, const std::array<double, N>& floors = {},
                               double magnitude_tol = 2e-14) {
    std::array<double, N> tols;
    tols.fill(rel_tol);
    const auto pieces = PieceByPiece<N>(br, f, tols, smooth, floors, magnitude_tol);
    return Sum(pieces, pieces.size());
}

// Sorted breaks without pieces narrower than a billionth of the whole: a
// break that close to another one only costs the quadrature time.
std::vector<double> Distinct(const std::vector<double>& sorted) {
    const double min_width = 1e-9 * (sorted.back() - sorted.front());
    std::vector<double> out{sorted.front()};
    for (std::size_t k = 1; k < sorted.size(); ++k) {
        const bool last = k + 1 == sorted.size();
        if (sorted[k] - out.back() > min_width) out.push_back(sorted[k]);
        else if (last) out.back() = sorted[k];
    }
    if (out.size() == 1) out.push_back(sorted.back());
    return out;
}

[[noreturn]] void NotConverged(const char* what) {
    throw StudyError(StudyError::Kind::NotConverged, "", what);
}

}  // namespace

Film::Film(const Gap& gap, const Liquid& liquid, double speed, double inlet_pressure, bool tabulated,
           std::shared_ptr<FlowCurveTable> table)
    : gap_(gap), rheology_(liquid), law_(rheology_, speed, tabulated, std::move(table)), u_(speed),
      p_in_(inlet_pressure) {
    // A Newtonian film's ordinary path needs no noise floor (NewtonianFilm);
    // its reference path takes it in Solve().
    if (rheology_.Model() != LiquidModel::Newtonian) noise_ = GradientNoise();
    // The solve covers any stresses beyond these as it meets them, with the
    // same margin as it keeps for the stresses it met.
    law_.Cover(1.3 * ExpectedStress(gap_, law_, p_in_));
}

double Film::ExpectedStress(const Gap& gap, const LocalFlowLaw& law, double inlet_pressure) {
    return 2.0 * law.StressScale(gap.MinGap()) + std::abs(inlet_pressure) * gap.MaxGap() / gap.Length();
}

std::vector<double> Film::Breaks(double a, double b) const {
    std::vector<double> br{a};
    for (double x : gap_.Breaks())
        if (x > a && x < b) br.push_back(x);
    if (rheology_.Model() == LiquidModel::PowerLaw) {
        for (auto wall : {LocalFlowLaw::Wall::Web, LocalFlowLaw::Wall::Blade})
            for (const auto& [lo, hi] : gap_.Above(ReversalGap(wall)))
                for (double x : {lo, hi})
                    if (x > a && x < b) br.push_back(x);
    }
    br.push_back(b);
    std::sort(br.begin(), br.end());
    return Distinct(br);
}

double Film::ReversalGap(LocalFlowLaw::Wall wall) const {
    // q_c(h) rises with h; find h with q_c(h) = Q.
    if (law_.ReversalIsProportional()) return q_ * gap_.MinGap() / law_.ReversalFlowRate(gap_.MinGap(), wall);
    const double lo = gap_.MinGap(), hi = gap_.MaxGap();
    double stress = 0.0;  // the last wall stress solved: the next solve starts from it
    const double at_lo = law_.ReversalFlowRate(lo, wall, &stress);
    if (at_lo >= q_) return 0.5 * lo;
    if (law_.ReversalFlowRate(hi, wall) <= q_) return 2.0 * hi;
    auto g = [&](double t) { return law_.ReversalFlowRate(std::exp(t), wall, &stress) / q_ - 1.0; };
    const double guess = q_ * lo / at_lo;
    const double t0 = std::log(std::clamp(guess, lo, hi));
    RootSearch search;
    search.start = t0;
    search.step = 0.01;
    search.lower = std::log(lo);
    search.upper = std::log(hi);
    search.direction = 1;
    search.abs_tol = 1e-14;
    search.rel_tol = 0.0;
    search.f_tol = 1e-13;
    const Root r = FindRoot(g, search);
    if (r.status != RootStatus::Solved) NotConverged("The backflow zone could not be found.");
    return std::exp(r.t);
}

double Film::rel_tol() const {
    if (reference_) return 1e-13;
    return rheology_.Model() == LiquidModel::Newtonian ? 1e-12 : 1e-11;
}

double Film::GradientNoise() const {
    // The local solves give G to a few rounding errors of the stresses in
    // play (the drag's and the pond's), 1e-13 of them for the tabulated
    // flow curve; and x near the exit is known to a rounding of L, so h
    // there only to one of the gap's range, which moves G by three such
    // roundings relative to h. Integrated loosely along the blade.
    const double local = rheology_.Model() == LiquidModel::Newtonian ? 64.0 * kEps : 1e-13;
    const double range = gap_.MaxGap();
    auto f = [&](double x, double* out) {
        const double h = gap_(x), rate = u_ / h;
        out[0] = rate * rheology_.Viscosity(rate) / h * (local + 8.0 * kEps * range / h);
    };
    const double drag = OverPieces<1>(gap_.Breaks(), f, 0.1, false, {}, 1e-2).value[0];
    return drag + local * std::abs(p_in_);
}

double Film::MagnitudeTolerance() const {
    // The integrands' own rounding, relative to their size (see GradientNoise).
    return std::fmax(2e-14, 8.0 * kEps * gap_.MaxGap() / gap_.MinGap());
}

bool Film::smooth() const { return rheology_.Model() == LiquidModel::PowerLaw; }

Estimate Film::NewtonianFlowRate(double mu) const {
    // p(L) - p(0) = 6 mu U I2 - 12 mu Q I3 = -p_in, with Ik = integral of h^-k.
    auto f = [&](double x, double* out) {
        const double h = gap_(x), r = 1.0 / (h * h);
        out[0] = r;
        out[1] = r / h;
    };
    const auto r = OverPieces<2>(gap_.Breaks(), f, 1e-14, false, {}, MagnitudeTolerance());
    const double i2 = r.value[0], i3 = r.value[1];
    const double q = (6.0 * mu * u_ * i2 + p_in_) / (12.0 * mu * i3);
    return {q, 6.0 * mu * u_ * r.error[0] / (12.0 * mu * i3) + std::abs(q) * r.error[1] / i3};
}

double Film::LooseFlowRate() {
    // P(Q) = p_in + integral of G(x; Q) falls with Q for every liquid (a
    // larger flow through each gap needs a lower gradient), and
    // dP/dQ = integral of dG/dQ: bracketed safeguarded Newton (FindRoot),
    // the integrals only as accurate as each step needs; Solve() makes the
    // last step on exact ones. Starts from the Newtonian flow rate of the
    // apparent viscosity at the exit.
    const double q0 = NewtonianFlowRate(rheology_.Viscosity(u_ / gap_.ExitGap())).value;
    const double drag = 0.5 * u_ * gap_.MaxGap();
    // Whether the flow rate's stresses may lie beyond the flow curve table:
    // at the first one, and after one whose did. Otherwise they lie within
    // the last one's plus the largest of their slopes in Q times the step,
    // to which the table is covered up front.
    bool beyond = true;
    double last_q = NAN, last_reach = 0.0, last_slope = 0.0;
    auto pressure = [&](double q, double accuracy) {
        const bool scan = law_.Table() && (beyond || !std::isfinite(last_q));
        if (law_.Table() && !scan) law_.Cover(1.3 * (last_reach + last_slope * std::abs(q - last_q)));
        q_ = last_q = q;
        double reach = 0.0, reach_slope = 0.0;  // the largest wall stress met, and slope of one in Q
        auto meet = [&](const LocalFlow& s, double h) {
            reach = std::fmax(reach, std::fmax(std::abs(s.tau_web), std::abs(s.tau_blade)));
            reach_slope = std::fmax(reach_slope, std::fmax(std::abs(s.dtau_web_dq), std::abs(s.dtau_web_dq + h * s.dgradient_dq)));
        };
        if (scan) {
            // A few stations first, and the table covered to their stresses,
            // so that the integral's nodes do not each integrate across the gap.
            // The gap's breaks (its ends, a table's knots) hold its narrowest
            // and widest sections, where the drag's and the pond's stresses peak.
            for (const double x : gap_.Breaks()) {
                const double h = gap_(x);
                meet(law_.Invert(q_, h, &warm_), h);
            }
            law_.Cover(1.3 * reach);
        }
        const double covered = law_.Table() ? law_.Table()->Reach() : 0.0;
        auto f = [&](double x, double* out) {
            const double h = gap_(x);
            const LocalFlow s = law_.Invert(q_, h, &warm_);
            out[0] = s.gradient;
            out[1] = s.dgradient_dq;
            meet(s, h);
        };
        const double noise = noise_;
        const auto pieces = PieceByPiece<2>(Breaks(0.0, gap_.Length()), f, {accuracy, accuracy}, smooth(),
                                            {noise, 0.0}, MagnitudeTolerance(), &partition_);
        const auto r = Sum(pieces, pieces.size());
        law_.Cover(1.3 * reach);  // the next flow rate's stresses lie close
        beyond = reach > covered;
        last_reach = reach;
        last_slope = reach_slope;
        return RootSample{p_in_ + r.value[0], r.value[1], r.error[0] + noise};
    };
    RootSearch search;
    search.start = std::isfinite(q0) ? q0 : drag;
    search.step = 0.05 * std::fmax(std::abs(search.start), drag);
    search.direction = -1;
    search.rel_tol = reference_ ? 1e-10 : kLooseSearch;
    search.abs_tol = 1e-12 * drag;
    search.coarsest = 1e-2;
    search.finest = rel_tol();
    const Root root = FindRoot(pressure, search);
    if (root.status != RootStatus::Solved) NotConverged("The flow rate could not be found for this case.");
    return root.t;
}

double Film::Rise(double a, double b) const {
    LocalFlowLaw::Warm warm;  // this call's own: Rise is const
    auto f = [&](double s, double* out) { out[0] = law_.Invert(q_, gap_(s), &warm).gradient; };
    return OverPieces<1>(Breaks(a, b), f, rel_tol(), smooth(), {}, MagnitudeTolerance()).value[0];
}

std::vector<std::pair<double, double>> Film::Backflow() const {
    // The liquid next to the blade flows back where the blade's stress is
    // positive, i.e. where the gap is wider than the one at which it vanishes.
    return gap_.Above(ReversalGap(LocalFlowLaw::Wall::Blade));
}

FilmSolution Film::Solve() {
    FilmSolution s;
    const bool model_newtonian = rheology_.Model() == LiquidModel::Newtonian;
    // The Newtonian film's series about a parallel gap gives no slopes in
    // H0: a film asked for them takes the general path, which always has them.
    if (model_newtonian && !reference_ && !slopes_) {
        FilmSolution fast = NewtonianFilm(gap_, rheology_.Mu(), u_, p_in_);
        q_ = fast.flow_rate.value;
        return fast;
    }
    if (model_newtonian && noise_ == 0.0) noise_ = GradientNoise();
    // A flow curve that is a straight line (a power law of index 1, a
    // Carreau-Yasuda liquid without thinning) has the Newtonian flow rate.
    const double plain = rheology_.PlainViscosity();
    const bool newtonian = plain > 0.0;
    const Estimate first = newtonian ? NewtonianFlowRate(plain) : Estimate{LooseFlowRate(), 0.0};
    q_ = first.value;
    double q_error = first.error;

    const double len = gap_.Length();

    auto f = [&](double x, double* out) {
        const LocalFlow st = law_.Invert(q_, gap_(x), &warm_, slopes_);
        const double arm = len - x, moment = 0.5 * (len - x) * (len + x);
        const double dtau_blade = st.dtau_web_dq + gap_(x) * st.dgradient_dq;
        out[0] = st.gradient;
        out[1] = st.dgradient_dq;
        out[2] = arm * st.gradient;
        out[3] = arm * st.dgradient_dq;
        out[4] = moment * st.gradient;
        out[5] = moment * st.dgradient_dq;
        out[6] = st.tau_web;
        out[7] = st.dtau_web_dq;
        out[8] = -st.tau_blade;
        out[9] = -dtau_blade;
        if (!slopes_) return;
        // G's and the wall stresses' change as a load mode moves the exit
        // gap, at fixed Q.
        const double h0 = gap_.ExitGapSlope(x);
        const double dgradient_dh0 = st.dgradient_dh * h0;
        out[10] = dgradient_dh0;
        out[11] = arm * dgradient_dh0;
        out[12] = moment * dgradient_dh0;
        out[13] = st.dtau_web_dh * h0;
        out[14] = -(st.dtau_web_dh + gap_(x) * st.dgradient_dh + st.gradient) * h0;
    };
    // Where G cancels along the blade (nearly parallel gaps) the integrals
    // can go no lower than the local solves' noise: floors of that size,
    // added to the estimates below.
    const double noise = noise_;
    const double shear_noise = noise * gap_.MinGap();
    constexpr std::size_t kFigures = 10, kAll = 15;
    std::array<double, kAll> floors{noise, 0, noise * len, 0, noise * len * len, 0, shear_noise, 0, shear_noise, 0};
    // The slopes in H0 (from kFigures on) need no more than the figures'
    // pieces give them: they never refine a piece (an unbounded floor),
    // even where they cancel to nearly zero.
    std::fill(floors.begin() + kFigures, floors.end(), HUGE_VAL);
    std::array<double, kAll> tols;
    tols.fill(rel_tol());
    // The slopes in Q (the odd components) only carry the last Newton step,
    // which is within kLooseStep of Q, and the flow rate's error to the
    // figures: kSlopeTol is plenty (their error is carried, below), and
    // they do not refine the figures' pieces. The reference path keeps them tight.
    const double slope_tol = reference_ ? rel_tol() : std::fmax(rel_tol(), kSlopeTol);
    for (std::size_t i = 1; i < kFigures; i += 2) tols[i] = slope_tol;
    // Without the slopes, the first kFigures components alone (zeros after).
    // The intervals of the last flow rate tried (none for a Newtonian one).
    std::vector<double>* partition = newtonian ? nullptr : &partition_;
    std::vector<QuadratureResult<kAll>> pieces;
    std::vector<double> br, stationary;
    QuadratureResult<kAll> r;
    double slope = 0, step = 0;
    // The loose flow rate is the root finder's last Newton step, not
    // evaluated: as a rule far within kLooseStep of the root. Where it is
    // not, the pass is taken again from the nearer flow rate its step gives.
    for (int pass = 0;; ++pass) {
        // One pass gives every figure: the pieces end at the breaks and at the
        // extremes of p, where G = 0, i.e. where q = U h / 2 (pure drag, for
        // every liquid): h = 2 Hp.
        br = Breaks(0.0, len);
        stationary.clear();
        for (const auto& [a, b] : gap_.Above(2.0 * q_ / u_))
            for (double x : {a, b})
                if (x > 0.0 && x < len) stationary.push_back(x);
        br.insert(br.end(), stationary.begin(), stationary.end());
        std::sort(br.begin(), br.end());
        br = Distinct(br);
        for (double& x : stationary) x = *std::min_element(br.begin(), br.end(), [&](double p, double q) {
            return std::abs(p - x) < std::abs(q - x);
        });
        pieces.clear();
        if (slopes_) {
            pieces = PieceByPiece<kAll>(br, f, tols, smooth(), floors, MagnitudeTolerance(), partition);
        } else {
            std::array<double, kFigures> t, fl;
            std::copy(tols.begin(), tols.begin() + kFigures, t.begin());
            std::copy(floors.begin(), floors.begin() + kFigures, fl.begin());
            for (const auto& p : PieceByPiece<kFigures>(br, f, t, smooth(), fl, MagnitudeTolerance(), partition)) {
                QuadratureResult<kAll> w;
                std::copy(p.value.begin(), p.value.end(), w.value.begin());
                std::copy(p.error.begin(), p.error.end(), w.error.begin());
                std::copy(p.magnitude.begin(), p.magnitude.end(), w.magnitude.begin());
                w.intervals = p.intervals;
                w.converged = p.converged;
                pieces.push_back(w);
            }
        }
        r = Sum(pieces, pieces.size());
        if (!r.converged) NotConverged("The integrals along the blade did not converge.");
        // The last Newton step on Q, applied to every figure to first order. Its
        // own error: what the slope's error and the curvature leave (the step is
        // within kLooseStep of Q), and the pressure integral's error.
        slope = r.value[1];
        step = -(p_in_ + r.value[0]) / slope;
        const bool near = std::abs(step) <= kLooseStep * std::abs(q_);
        if (newtonian || near || pass == 3) break;
        q_ += step;
    }
    const double p_error = r.error[0] + floors[0];
    if (!newtonian) {
        const double rel_step = std::abs(step) / std::fmax(std::abs(q_), 1e-300);
        // The slope's error: its estimate, and no less than its tolerance.
        const double slope_error = std::fmax(r.error[1] / std::abs(slope), slope_tol);
        q_error = 4.0 * std::abs(step) * std::fmax(rel_step, slope_error) +
                  p_error / std::abs(slope);
    } else {
        q_error += p_error / std::abs(slope);
    }
    q_ += step;
    s.flow_rate = {q_, q_error};
    auto figure = [&](std::size_t i, double base) {
        return Estimate{base + r.value[i] + step * r.value[i + 1],
                        r.error[i] + floors[i] + std::abs(r.value[i + 1]) * q_error +
                            std::abs(step) * r.error[i + 1]};
    };
    // W = p_in L + integral of (L - x) G; the moment about the inlet is
    // p_in L^2/2 + integral of (L^2 - x^2)/2 G (both by parts, with p(L) = 0).
    s.load = figure(2, p_in_ * len);
    const Estimate moment = figure(4, 0.5 * p_in_ * len * len);
    if (std::abs(s.load.value) <= s.load.error) {
        // No pressure to speak of (a parallel gap without a pond): the centre
        // of pressure is the limit for a vanishing tilt, the blade's middle,
        // and could lie anywhere on it.
        s.pressure_vanishes = true;
        s.centre_of_pressure = {0.5 * len, 0.5 * len};
    } else {
        const double cop = moment.value / s.load.value;
        s.centre_of_pressure = {cop, std::abs(cop) * (moment.error / std::abs(moment.value) +
                                                      s.load.error / std::abs(s.load.value))};
    }
    s.web_shear_force = figure(6, 0.0);
    s.blade_shear_force = figure(8, 0.0);
    s.blade_force = {p_in_ * gap_.InletGap() - s.web_shear_force.value, s.web_shear_force.error};
    // The slopes in H0: each integral's h-part plus its Q-part times
    // dQ/dH0 = -(integral of G_h h_H0) / (integral of G_Q), from p(L) = 0.
    FilmSolution::ExitGapSlopes d;
    d.flow_rate = -r.value[10] / slope;
    auto along = [&](std::size_t h_part, std::size_t q_part) { return r.value[h_part] + r.value[q_part] * d.flow_rate; };
    d.load = along(11, 3);
    d.web_shear_force = along(13, 7);
    d.blade_shear_force = along(14, 9);
    d.blade_force = p_in_ * gap_.ExitGapSlope(0.0) - d.web_shear_force;
    d.centre_of_pressure = s.pressure_vanishes ? 0.0
                                               : (along(12, 5) - s.centre_of_pressure.value * d.load) / s.load.value;

    struct Candidate {
        double x;
        Estimate p;
        double slope;  // in H0
    };
    std::vector<Candidate> candidates{{0.0, {p_in_, 0.0}, 0.0}, {len, {0.0, 0.0}, 0.0}};
    for (double x : stationary) {
        const std::size_t k = static_cast<std::size_t>(std::find(br.begin(), br.end(), x) - br.begin());
        const auto part = Sum(pieces, k);
        candidates.push_back({x,
                              {p_in_ + part.value[0] + step * part.value[1],
                               part.error[0] + floors[0] + std::abs(part.value[1]) * q_error +
                                   std::abs(step) * part.error[1]},
                              part.value[10] + part.value[1] * d.flow_rate});
    }
    auto less = [](const Candidate& x, const Candidate& y) { return x.p.value < y.p.value; };
    const auto hi = std::max_element(candidates.begin(), candidates.end(), less);
    const auto lo = std::min_element(candidates.begin(), candidates.end(), less);
    s.max_pressure = hi->p;
    s.max_pressure_at = hi->x;
    d.max_pressure = hi->slope;
    s.min_pressure = lo->p;
    s.min_pressure_at = lo->x;
    d.min_pressure = lo->slope;
    if (slopes_) s.exit_gap_slope = d;
    s.backflow = Backflow();
    return s;
}

}  // namespace velmora::study
