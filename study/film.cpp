#include "study/film.h"

#include <algorithm>
#include <array>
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
template <std::size_t N, class F>
std::vector<QuadratureResult<N>> PieceByPiece(const std::vector<double>& br, const F& f,
                                              double rel_tol, bool smooth,
                                              const std::array<double, N>& floors = {},
                                              double magnitude_tol = 2e-14) {
    std::vector<QuadratureResult<N>> pieces;
    const double whole = br.back() - br.front();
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
        if (!smooth) {
            pieces.push_back(IntegrateAdaptive<N>(f, a, br[k + 1], rel_tol, magnitude_tol, max_intervals, share));
            pieces.back().converged = pieces.back().converged || sliver;
            continue;
        }
        auto mapped = [&](double t, double* out) {
            const double jac = 6.0 * t * (1.0 - t) * w;
            f(a + w * t * t * (3.0 - 2.0 * t), out);
            for (std::size_t i = 0; i < N; ++i) out[i] *= jac;
        };
        pieces.push_back(IntegrateAdaptive<N>(mapped, 0.0, 1.0, rel_tol, magnitude_tol, max_intervals, share));
        pieces.back().converged = pieces.back().converged || sliver;
    }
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
QuadratureResult<N> OverPieces(const std::vector<double>& br, const F& f, double rel_tol,
                               bool smooth = false, const std::array<double, N>& floors = {},
                               double magnitude_tol = 2e-14) {
    const auto pieces = PieceByPiece<N>(br, f, rel_tol, smooth, floors, magnitude_tol);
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
    // The stresses a film meets: the drag's at the narrowest gap, twice over
    // for the pressure's share, and the pond's across the widest; the solve
    // covers any beyond as it meets them.
    law_.Cover(2.0 * law_.StressScale(gap_.MinGap()) + std::abs(p_in_) * gap_.MaxGap() / gap_.Length());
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
    if (law_.ReversalFlowRate(lo, wall) >= q_) return 0.5 * lo;
    if (law_.ReversalFlowRate(hi, wall) <= q_) return 2.0 * hi;
    auto g = [&](double t) { return law_.ReversalFlowRate(std::exp(t), wall) / q_ - 1.0; };
    const double guess = q_ * lo / law_.ReversalFlowRate(lo, wall);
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
    auto pressure = [&](double q, double accuracy) {
        q_ = q;
        double reach = 0.0;  // the largest wall stress met
        auto f = [&](double x, double* out) {
            const LocalFlow s = law_.Invert(q_, gap_(x), &warm_);
            out[0] = s.gradient;
            out[1] = s.dgradient_dq;
            reach = std::fmax(reach, std::fmax(std::abs(s.tau_web), std::abs(s.tau_blade)));
        };
        const double noise = noise_;
        const auto r = OverPieces<2>(Breaks(0.0, gap_.Length()), f, accuracy, smooth(), {noise, 0.0},
                                     MagnitudeTolerance());
        law_.Cover(1.3 * reach);  // the next flow rate's stresses lie close
        return RootSample{p_in_ + r.value[0], r.value[1], r.error[0] + noise};
    };
    RootSearch search;
    search.start = std::isfinite(q0) ? q0 : drag;
    search.step = 0.05 * std::fmax(std::abs(search.start), drag);
    search.direction = -1;
    search.rel_tol = reference_ ? 1e-10 : kLooseStep;
    search.abs_tol = 1e-12 * drag;
    search.coarsest = 1e-4;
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
    const bool newtonian = rheology_.Model() == LiquidModel::Newtonian;
    if (newtonian && !reference_) {
        FilmSolution fast = NewtonianFilm(gap_, rheology_.Mu(), u_, p_in_);
        q_ = fast.flow_rate.value;
        return fast;
    }
    if (newtonian) noise_ = GradientNoise();
    const Estimate first = newtonian ? NewtonianFlowRate(rheology_.Mu()) : Estimate{LooseFlowRate(), 0.0};
    q_ = first.value;
    double q_error = first.error;

    // One pass gives every figure: the pieces end at the breaks and at the
    // extremes of p, where G = 0, i.e. where q = U h / 2 (pure drag, for
    // every liquid): h = 2 Hp.
    const double len = gap_.Length();
    std::vector<double> br = Breaks(0.0, len);
    std::vector<double> stationary;
    for (const auto& [a, b] : gap_.Above(2.0 * q_ / u_))
        for (double x : {a, b})
            if (x > 0.0 && x < len) stationary.push_back(x);
    br.insert(br.end(), stationary.begin(), stationary.end());
    std::sort(br.begin(), br.end());
    br = Distinct(br);
    for (double& x : stationary) x = *std::min_element(br.begin(), br.end(), [&](double p, double q) {
        return std::abs(p - x) < std::abs(q - x);
    });

    auto f = [&](double x, double* out) {
        const LocalFlow st = law_.Invert(q_, gap_(x), &warm_);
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
    };
    // Where G cancels along the blade (nearly parallel gaps) the integrals
    // can go no lower than the local solves' noise: floors of that size,
    // added to the estimates below.
    const double noise = noise_;
    const double shear_noise = noise * gap_.MinGap();
    const std::array<double, 10> floors{noise, 0, noise * len, 0, noise * len * len, 0, shear_noise, 0, shear_noise, 0};
    const auto pieces = PieceByPiece<10>(br, f, rel_tol(), smooth(), floors, MagnitudeTolerance());
    const auto r = Sum(pieces, pieces.size());
    if (!r.converged) NotConverged("The integrals along the blade did not converge.");
    // The last Newton step on Q, applied to every figure to first order. Its
    // own error: what the slope's error and the curvature leave (the step is
    // within kLooseStep of Q), and the pressure integral's error.
    const double slope = r.value[1];
    const double step = -(p_in_ + r.value[0]) / slope;
    const double p_error = r.error[0] + floors[0];
    if (!newtonian) {
        const double rel_step = std::abs(step) / std::fmax(std::abs(q_), 1e-300);
        q_error = 4.0 * std::abs(step) * std::fmax(rel_step, r.error[1] / std::abs(slope)) +
                  p_error / std::abs(slope);
    } else {
        q_error += p_error / std::abs(slope);
    }
    q_ += step;
    s.flow_rate = {q_, q_error};
    auto figure = [&](std::size_t i, double base) {
        return Estimate{base + r.value[i] + step * r.value[i + 1],
                        r.error[i] + floors[i] + std::abs(r.value[i + 1]) * q_error};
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

    std::vector<std::pair<double, Estimate>> candidates{{0.0, {p_in_, 0.0}}, {len, {0.0, 0.0}}};
    for (double x : stationary) {
        const std::size_t k = static_cast<std::size_t>(std::find(br.begin(), br.end(), x) - br.begin());
        const auto part = Sum(pieces, k);
        candidates.push_back({x, {p_in_ + part.value[0] + step * part.value[1],
                                  part.error[0] + floors[0] + std::abs(part.value[1]) * q_error}});
    }
    auto less = [](const auto& x, const auto& y) { return x.second.value < y.second.value; };
    const auto hi = std::max_element(candidates.begin(), candidates.end(), less);
    const auto lo = std::min_element(candidates.begin(), candidates.end(), less);
    s.max_pressure = hi->second;
    s.max_pressure_at = hi->first;
    s.min_pressure = lo->second;
    s.min_pressure_at = lo->first;
    s.backflow = Backflow();
    return s;
}

}  // namespace velmora::study
