#include "study/film.h"

#include <algorithm>
#include <cmath>

#include "study/gauss_kronrod.h"
#include "study/study.h"

namespace velmora::study {

namespace {

// Integrates f over [a, b] piece by piece between the gap's breaks (the
// table's knots, where h'' jumps).
template <std::size_t N, class F>
QuadratureResult<N> OverGap(const Gap& gap, const F& f, double a, double b, double rel_tol) {
    QuadratureResult<N> total;
    const auto& br = gap.Breaks();
    for (std::size_t k = 0; k + 1 < br.size(); ++k) {
        const double lo = std::max(a, br[k]), hi = std::min(b, br[k + 1]);
        if (!(hi > lo)) continue;
        const auto r = IntegrateAdaptive<N>(f, lo, hi, rel_tol);
        for (std::size_t i = 0; i < N; ++i) {
            total.value[i] += r.value[i];
            total.error[i] += r.error[i];
            total.magnitude[i] += r.magnitude[i];
        }
        total.intervals += r.intervals;
        total.converged = total.converged && r.converged;
    }
    return total;
}

[[noreturn]] void NotConverged(const char* what) {
    throw StudyError(StudyError::Kind::NotConverged, "", what);
}

}  // namespace

Film::Film(const Gap& gap, const Liquid& liquid, double speed, double inlet_pressure)
    : gap_(gap), rheology_(liquid), law_(rheology_, speed), u_(speed), p_in_(inlet_pressure) {}

double Film::rel_tol() const {
    return rheology_.Model() == LiquidModel::Newtonian ? 1e-13 : 1e-11;
}

double Film::NewtonianFlowRate(double mu, double& error) const {
    // p(L) - p(0) = 6 mu U I2 - 12 mu Q I3 = -p_in, with Ik = integral of h^-k.
    auto f = [&](double x, double* out) {
        const double h = gap_(x), r = 1.0 / (h * h);
        out[0] = r;
        out[1] = r / h;
    };
    const auto r = OverGap<2>(gap_, f, 0.0, gap_.Length(), 1e-14);
    const double i2 = r.value[0], i3 = r.value[1];
    const double q = (6.0 * mu * u_ * i2 + p_in_) / (12.0 * mu * i3);
    error = 6.0 * mu * u_ * r.error[0] / (12.0 * mu * i3) + std::abs(q) * r.error[1] / i3;
    return q;
}

double Film::GeneralFlowRate(double& error) {
    // Newton on P(Q) = p_in + integral of G(x; Q), which falls with Q;
    // dP/dQ is the integral of dG/dQ. Start from the Newtonian flow rate of
    // the apparent viscosity at the exit's shear rate.
    double start_error;
    double q = NewtonianFlowRate(rheology_.Viscosity(u_ / gap_.ExitGap()), start_error);
    double lo = -HUGE_VAL, hi = HUGE_VAL;
    const double tol = rel_tol();
    for (int it = 0; it < 100; ++it) {
        q_ = q;
        auto f = [&](double x, double* out) {
            const LocalFlow s = law_.Invert(q_, gap_(x));
            out[0] = s.gradient;
            out[1] = s.dgradient_dq;
        };
        const auto r = OverGap<2>(gap_, f, 0.0, gap_.Length(), 0.1 * tol);
        const double p = p_in_ + r.value[0];
        if (p > 0.0) lo = q; else hi = q;
        double next = q - p / r.value[1];
        if (!(next > lo && next < hi)) {
            if (lo == -HUGE_VAL) next = hi - std::abs(hi) - 1e-30;
            else if (hi == HUGE_VAL) next = 2.0 * lo + 1e-30;
            else next = 0.5 * (lo + hi);
        }
        const double step = std::abs(next - q);
        q = next;
        if (step <= 0.01 * tol * std::abs(q) || p == 0.0) {
            q_ = q;
            error = step + r.error[0] / std::abs(r.value[1]);
            return q;
        }
    }
    NotConverged("The flow rate could not be found for this case.");
}

double Film::Pressure(double x) const { return PressureEstimate(x, 0.0).value; }

double Film::Rise(double a, double b) const {
    auto f = [&](double s, double* out) { out[0] = law_.Invert(q_, gap_(s)).gradient; };
    return OverGap<1>(gap_, f, a, b, rel_tol()).value[0];
}

Estimate Film::PressureEstimate(double x, double q_error) const {
    if (x <= 0.0) return {p_in_, 0.0};
    auto f = [&](double s, double* out) {
        const LocalFlow st = law_.Invert(q_, gap_(s));
        out[0] = st.gradient;
        out[1] = st.dgradient_dq;
    };
    const auto r = OverGap<2>(gap_, f, 0.0, x, rel_tol());
    return {p_in_ + r.value[0], r.error[0] + std::abs(r.value[1]) * q_error};
}

std::vector<std::pair<double, double>> Film::Backflow() const {
    // The liquid flows back next to the blade where the stress there is
    // positive, i.e. where the local flow rate is below the rate q_c(h) at
    // which the blade's stress vanishes; q_c rises with h.
    if (rheology_.Model() == LiquidModel::Newtonian) return gap_.Above(3.0 * q_ / u_);
    // The blade's stress along x, bracketed on a fine grid and refined by bisection.
    std::vector<std::pair<double, double>> zones;
    const int n = 128;
    const double len = gap_.Length();
    auto sign_at = [&](double x) { return law_.Invert(q_, gap_(x)).tau_blade > 0.0; };
    bool inside = sign_at(0.0);
    double start = 0.0, prev = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double x = len * i / n;
        const bool now = sign_at(x);
        if (now != inside) {
            double a = prev, b = x;
            for (int k = 0; k < 60; ++k) {
                const double m = 0.5 * (a + b);
                if (sign_at(m) == inside) a = m; else b = m;
            }
            const double cross = 0.5 * (a + b);
            if (inside) zones.emplace_back(start, cross);
            start = cross;
            inside = now;
        }
        prev = x;
    }
    if (inside) zones.emplace_back(start, len);
    return zones;
}

FilmSolution Film::Solve() {
    FilmSolution s;
    double q_error = 0.0;
    q_ = rheology_.Model() == LiquidModel::Newtonian ? NewtonianFlowRate(rheology_.Mu(), q_error)
                                                       : GeneralFlowRate(q_error);
    s.flow_rate = {q_, q_error};

    const double len = gap_.Length();
    auto f = [&](double x, double* out) {
        const LocalFlow st = law_.Invert(q_, gap_(x));
        const double arm = len - x, moment = 0.5 * (len - x) * (len + x);
        out[0] = arm * st.gradient;
        out[1] = arm * st.dgradient_dq;
        out[2] = moment * st.gradient;
        out[3] = moment * st.dgradient_dq;
        out[4] = st.tau_web;
        out[5] = -st.tau_blade;
    };
    const auto r = OverGap<6>(gap_, f, 0.0, len, rel_tol());
    if (!r.converged) NotConverged("The integrals along the blade did not converge.");
    // W = p_in L + integral of (L - x) G; the moment about the inlet is
    // p_in L^2/2 + integral of (L^2 - x^2)/2 G (both by parts, with p(L) = 0).
    s.load = {p_in_ * len + r.value[0], r.error[0] + std::abs(r.value[1]) * q_error};
    const Estimate moment{0.5 * p_in_ * len * len + r.value[2],
                          r.error[2] + std::abs(r.value[3]) * q_error};
    const double cop = moment.value / s.load.value;
    s.centre_of_pressure = {cop, std::abs(cop) * (moment.error / std::abs(moment.value) +
                                                  s.load.error / std::abs(s.load.value))};
    const double q_rel = q_error / std::abs(q_);
    s.web_shear_force = {r.value[4], r.error[4] + std::abs(r.value[4]) * q_rel};
    s.blade_shear_force = {r.value[5], r.error[5] + std::abs(r.value[5]) * q_rel};

    // Extremes of p: at the ends or where G = 0, i.e. where q = U h / 2 (pure
    // drag, for every liquid): h = 2 Hp.
    std::vector<std::pair<double, Estimate>> candidates{{0.0, {p_in_, 0.0}}, {len, {0.0, 0.0}}};
    for (const auto& [a, b] : gap_.Above(2.0 * q_ / u_)) {
        if (a > 0.0) candidates.push_back({a, PressureEstimate(a, q_error)});
        if (b < len) candidates.push_back({b, PressureEstimate(b, q_error)});
    }
    auto hi = std::max_element(candidates.begin(), candidates.end(),
                               [](const auto& x, const auto& y) { return x.second.value < y.second.value; });
    auto lo = std::min_element(candidates.begin(), candidates.end(),
                               [](const auto& x, const auto& y) { return x.second.value < y.second.value; });
    s.max_pressure = hi->second;
    s.max_pressure_at = hi->first;
    s.min_pressure = lo->second;
    s.min_pressure_at = lo->first;
    s.backflow = Backflow();
    return s;
}

}  // namespace velmora::study
