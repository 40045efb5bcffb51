#include "study/local_flow.h"

#include <array>
#include <cmath>

#include "study/gauss_kronrod.h"
#include "study/monotone_root.h"
#include "study/study.h"

namespace velmora::study {

namespace {

constexpr int kLegendre = 16;

// Gauss-Legendre nodes and weights on [0, 1], by Newton on P_n, n <= kLegendre.
struct Legendre {
    int n;
    std::array<double, kLegendre> x{}, w{};
    explicit Legendre(int count) : n(count) {
        const double pi = std::acos(-1.0);
        for (int i = 0; i < n; ++i) {
            double z = std::cos(pi * (i + 0.75) / (n + 0.5)), dp = 0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1);
                const double dz = p1 / dp;
                z -= dz;
                if (std::abs(dz) < 1e-17) break;
            }
            x[i] = 0.5 * (1 - z);
            w[i] = 1.0 / ((1 - z * z) * dp * dp);  // 2/((1-z^2)P'^2), halved for [0,1]
        }
    }
};
// The rule for a stress that changes by a fraction e = d/t0 across the gap,
// |e| < 1/4: the flow curve's nearest singularity lies at least 1/|e| gap
// widths away, so the error falls like e^(2n). On 20 000 liquids drawn
// over the whole envelope (n 0.2-2, a 0.3-5, eta0/etainf 1-1e5, nine
// decades of stress) the flow moments reach rounding (2e-15) with 12 nodes
// up to |e| = 1/4, 8 up to 0.12 and 6 up to 0.06; one node fewer leaves
// 4e-15, 5e-15 and 2.5e-14 there, two fewer 3e-14 to 1e-11.
const Legendre& Nodes(double e) {
    static const Legendre wide(12), middle(8), narrow(6);
    const double a = std::abs(e);
    return a <= 0.06 ? narrow : a <= 0.12 ? middle : wide;
}

[[noreturn]] void Fail(const char* what) {
    throw StudyError(StudyError::Kind::NotConverged, "", what);
}

}  // namespace

LocalFlowLaw::LocalFlowLaw(const Rheology& rheology, double speed, bool tabulated,
                           std::shared_ptr<FlowCurveTable> table)
    : rh_(rheology), u_(speed), log_u_(std::log(speed)) {
    // A liquid whose flow curve is a straight line takes the Newtonian paths.
    plain_mu_ = rh_.PlainViscosity();
    const bool thinning = rh_.Model() == LiquidModel::CarreauYasuda && !(plain_mu_ > 0.0);
    if (tabulated && thinning) table_ = table ? std::move(table) : std::make_shared<FlowCurveTable>(rh_);
}

void LocalFlowLaw::Cover(double stress) {
    if (table_) table_->Cover(stress);
}

void LocalFlowLaw::Rate(double tau, double& rate, double& slope) const {
    if (table_ && table_->RateAt(tau, rate)) {
        double t;
        rh_.Stress(rate, t, slope);
        slope = 1.0 / slope;
        return;
    }
    rh_.Rate(tau, rate, slope);
}

LocalFlowLaw::Moments LocalFlowLaw::FromWallIntegrals(double t0, double d, double f0, double fh, double f1,
                                                       double f2) {
    Moments m;
    m.m0 = f1 / d;
    m.m1 = (f2 - t0 * f1) / (d * d);
    m.d0 = (fh - f0) / d;
    m.d1 = (d * fh - f1) / (d * d);
    m.d2 = (fh - 2.0 * m.m1) / d;
    return m;
}

void LocalFlowLaw::PowerMoments(double p, double e, int count, double* out) {
    // The integrals over s in [0, 1] of s^k (1 + e s)^p, k < count: the sums
    // over j of C(p, j) e^j / (j + k + 1). Past j = p the terms fall by at
    // least |e| each; at |e| < 1/4 some 30 reach rounding.
    static const auto inverse = [] {
        std::array<double, 96> v{};
        for (std::size_t n = 1; n < v.size(); ++n) v[n] = 1.0 / static_cast<double>(n);
        return v;
    }();
    for (int k = 0; k < count; ++k) out[k] = inverse[k + 1];
    double c = 1.0;
    for (int j = 0; j < 90; ++j) {
        c *= (p - j) * inverse[j + 1] * e;
        double last = 0.0;
        for (int k = 0; k < count; ++k) {
            last = c * inverse[j + k + 2];
            out[k] += last;
        }
        if (j + 1 > p && std::abs(last) <= 1e-17 * std::abs(out[count - 1])) break;
    }
}

LocalFlowLaw::Moments LocalFlowLaw::Integrals(double t0, double d) const {
    if (plain_mu_ > 0.0) {
        const double mu = plain_mu_;
        return {(t0 + 0.5 * d) / mu, (0.5 * t0 + d / 3.0) / mu, 1.0 / mu, 0.5 / mu, 1.0 / (3.0 * mu)};
    }
    if (rh_.Model() == LiquidModel::PowerLaw && d != 0.0 && std::abs(d) >= 0.25 * std::abs(t0)) {
        const double th = t0 + d;
        double f0, fh, f1, f2;
        {
            // f, F1 = integral of f and F2 = integral of tau f share one power each end.
            const double k = rh_.K(), m = rh_.M();
            const double a0 = std::abs(t0) / k, ah = std::abs(th) / k;
            const double p0 = std::pow(a0, m), ph = std::pow(ah, m);
            f0 = t0 < 0 ? -p0 : p0;
            fh = th < 0 ? -ph : ph;
            f1 = k * (ph * ah - p0 * a0) / (m + 1.0);
            const double g0 = k * k * p0 * a0 * a0 / (m + 2.0), gh = k * k * ph * ah * ah / (m + 2.0);
            f2 = (th < 0 ? -gh : gh) - (t0 < 0 ? -g0 : g0);
        }
        return FromWallIntegrals(t0, d, f0, fh, f1, f2);
    }
    if (rh_.Model() == LiquidModel::PowerLaw) {
        // No stress reversal in the gap: f(t0 + d s) = f0 (1 + e s)^m with
        // e = d/t0, |e| < 1/4, and f' = (m f0/t0) (1 + e s)^(m-1); the
        // moments are binomial series in e (PowerMoments).
        if (t0 == 0.0) return {0, 0, 0, 0, 0};  // and d = 0: no flow
        const double m = rh_.M(), e = d / t0;
        const double f0 = (t0 < 0 ? -1.0 : 1.0) * std::pow(std::abs(t0) / rh_.K(), m);
        const double g0 = m * f0 / t0;
        double a[2], b[3];
        PowerMoments(m, e, 2, a);
        PowerMoments(m - 1.0, e, 3, b);
        return {f0 * a[0], f0 * a[1], g0 * b[0], g0 * b[1], g0 * b[2]};
    }
    if (std::abs(d) < 0.25 * std::abs(t0)) {
        // No stress reversal in the gap and a smooth integrand: Gauss-Legendre.
        const Legendre& g = Nodes(d / t0);
        Moments m{0, 0, 0, 0, 0};
        for (int i = 0; i < g.n; ++i) {
            const double s = g.x[i];
            double f, fp;
            Rate(t0 + d * s, f, fp);
            m.m0 += g.w[i] * f;
            m.m1 += g.w[i] * s * f;
            m.d0 += g.w[i] * fp;
            m.d1 += g.w[i] * s * fp;
            m.d2 += g.w[i] * s * s * fp;
        }
        return m;
    }
    // Carreau-Yasuda with a wide stress range: differences of the flow curve's
    // integrals at the walls, as for the power law, where the table holds them.
    const double th = t0 + d;
    double f0, fh, a0, ah, b0, bh;
    if (table_ && table_->At(t0, f0, a0, b0) && table_->At(th, fh, ah, bh)) {
        const double f1 = ah - a0, f2 = bh - b0;
        return FromWallIntegrals(t0, d, f0, fh, f1, f2);
    }
    return AcrossTheGap(t0, d);
}

LocalFlowLaw::Moments LocalFlowLaw::AcrossTheGap(double t0, double d) const {
    // Carreau-Yasuda with a wide stress range: integrate over the shear rate,
    // whose stress is explicit (no inversion at the nodes), from the web's
    // rate g0 to the blade's g1, split at zero rate. With ds = tau' dg / d:
    //   m0 = A0/d, m1 = A1/d^2, d0 = (g1 - g0)/d, d1 = A2/d^2, d2 = A3/d^3,
    // A0..A3 the integrals of g tau', (tau - t0) g tau', tau - t0, (tau - t0)^2.
    double g0, g1, unused;
    rh_.Rate(t0, g0, unused);
    rh_.Rate(t0 + d, g1, unused);
    // In v = asinh(lambda g) the plateau (lambda g < 1) and the thinning
    // range (lambda g >> 1) take their fair share of the nodes.
    // (Any positive scale maps correctly; without a time constant the rates set it.)
    const double lambda = rh_.Lambda() > 0.0 ? rh_.Lambda() : 1.0 / std::fmax(std::abs(g0), std::abs(g1));
    auto integrand = [&](double v, double* out) {
        const double g = std::sinh(v) / lambda, jac = std::cosh(v) / lambda;
        double tau, slope;
        rh_.Stress(g, tau, slope);
        const double ds = tau - t0;
        out[0] = jac * g * slope;
        out[1] = jac * ds * g * slope;
        out[2] = jac * ds;
        out[3] = jac * ds * ds;
    };
    const double lo = std::asinh(lambda * std::fmin(g0, g1)), hi = std::asinh(lambda * std::fmax(g0, g1));
    const double cuts[3] = {lo, lo < 0.0 && hi > 0.0 ? 0.0 : lo, hi};
    // With a Yasuda exponent that is not an integer the flow curve holds
    // |g|^a, not smooth at g = 0: v = far t^m (m a >= 8) makes it so.
    const bool rough = rh_.A() != std::floor(rh_.A());
    const double m = rough ? std::ceil(8.0 / rh_.A()) : 1.0;
    std::array<double, 4> a{};
    const std::array<double, 4> tols{1e-13, 1e-13, 1e-6, 1e-6};  // the flow moments to the last digits
    for (int k = 0; k < 2; ++k) {
        if (!(cuts[k + 1] > cuts[k])) continue;
        QuadratureResult<4> r;
        const bool positive = cuts[k + 1] > 0.0;
        const double far = positive ? cuts[k + 1] : cuts[k], near = positive ? cuts[k] : cuts[k + 1];
        // The roughness lies at zero rate only: a piece that keeps clear of
        // it (its near end beyond a quarter of its far one) is smooth enough.
        if (!rough || std::abs(near) > 0.25 * std::abs(far)) {
            r = IntegrateAdaptive<4>(integrand, cuts[k], cuts[k + 1], tols, 5e-14);
        } else {
            const int power = static_cast<int>(m) - 1;
            auto mapped = [&](double t, double* out) {
                double tm1 = 1.0;  // t^(m-1) by repeated squaring: m is a whole number
                double base = t;
                for (int e = power; e > 0; e /= 2, base *= base)
                    if (e % 2 == 1) tm1 *= base;
                integrand(far * tm1 * t, out);
                const double jac = far * m * tm1;
                for (int i = 0; i < 4; ++i) out[i] *= jac;
            };
            r = IntegrateAdaptive<4>(mapped, std::pow(near / far, 1.0 / m), 1.0, tols, 5e-14);
            if (!positive)
                for (double& v : r.value) v = -v;
        }
        for (int i = 0; i < 4; ++i) a[i] += r.value[i];
    }
    if (g1 < g0)
        for (double& v : a) v = -v;
    return {a[0] / d, a[1] / (d * d), (g1 - g0) / d, a[2] / (d * d), a[3] / (d * d * d)};
}

LocalFlow LocalFlowLaw::Invert(double q, double h, Warm* warm, bool height_slopes) const {
    LocalFlow out;
    if (plain_mu_ > 0.0) {
        const double mu = plain_mu_;
        out.gradient = 12.0 * mu * (0.5 * u_ * h - q) / (h * h * h);
        out.dgradient_dq = -12.0 * mu / (h * h * h);
        out.tau_web = -mu * u_ / h - 0.5 * out.gradient * h;
        out.tau_blade = out.tau_web + out.gradient * h;
        out.dtau_web_dq = 6.0 * mu / (h * h);
        if (height_slopes) {
            // 6 mu U / h^3 - 3 G / h and mu U / h^2 - (G_h h + G) / 2, by the slopes in q.
            out.dgradient_dh = -0.5 * u_ * out.dgradient_dq - 3.0 * out.gradient / h;
            out.dtau_web_dh = (1.0 / 6.0) * u_ * out.dtau_web_dq - 0.5 * (out.dgradient_dh * h + out.gradient);
        }
        return out;
    }
    const double scale_u = std::fmax(u_, std::abs(q) / h);
    double stress_slope = 0.0;
    const double log_h = std::log(h);
    double stress;
    if (rh_.Model() == LiquidModel::PowerLaw) {
        // K (U/h)^n from ln h, which the warm start needs anyway: one exp, not a pow.
        const double n = 1.0 / rh_.M();
        stress = rh_.K() * std::exp(n * (log_u_ - log_h));
        stress_slope = -n;
    } else {
        stress = StressScale(h, warm ? &stress_slope : nullptr);
    }
    double t0, d;
    const double r = q / (u_ * h);
    if (warm && warm->set && std::abs(r - warm->r) < 0.2 * std::abs(warm->r)) {
        const double dr = r - warm->r, dl = log_h - warm->log_h;
        t0 = (warm->t0 + warm->dt0_dr * dr + warm->dt0_dlogh * dl) * stress;
        d = (warm->d + warm->dd_dr * dr + warm->dd_dlogh * dl) * stress;
    } else {
        // The Newtonian state of the apparent viscosity at the mean shear rate.
        const double mu = rh_.Viscosity(scale_u / h);
        const double g = 12.0 * mu * (0.5 * u_ * h - q) / (h * h * h);
        t0 = -mu * u_ / h - 0.5 * g * h;
        d = g * h;
    }
    Moments m;
    if (!NewtonState(q, h, t0, d, m) && !BracketedState(q, h, t0, d, m))
        Fail("The local flow law could not be solved.");
    const double det0 = m.d0 * m.d2 - m.d1 * m.d1;
    out.gradient = d / h;
    out.dgradient_dq = -m.d0 / (h * h * h * det0);
    out.tau_web = t0;
    out.tau_blade = t0 + d;
    out.dtau_web_dq = m.d1 / (h * h * det0);
    // At fixed q the residuals (h m0 + U, -h^2 m1 - q) move with h by
    // (m0, -2 h m1) = (-U/h, 2 q/h), which the Jacobian turns into the
    // state's change.
    const double dt0_dh = (u_ * m.d2 - 2.0 * q * m.d1 / h) / (h * h * det0);
    const double dd_dh = (2.0 * q * m.d0 / h - u_ * m.d1) / (h * h * det0);
    if (height_slopes) {
        out.dgradient_dh = dd_dh / h - d / (h * h);
        out.dtau_web_dh = dt0_dh;
    }
    if (warm) {
        // The scaled state s = (t0, d) / stress as a function of r and ln h:
        // ds/dr = ds/dq U h / stress; at fixed r, q = r U h moves with h.
        const double dt0_dq = out.dtau_web_dq, dd_dq = out.dgradient_dq * h;
        const double s_t0 = t0 / stress, s_d = d / stress;
        Warm w{true, r, log_h, s_t0, s_d,
               dt0_dq * u_ * h / stress, dd_dq * u_ * h / stress,
               (dt0_dq * q + dt0_dh * h) / stress - s_t0 * stress_slope,
               (dd_dq * q + dd_dh * h) / stress - s_d * stress_slope};
        const bool finite = std::isfinite(w.dt0_dr) && std::isfinite(w.dd_dr) && std::isfinite(w.dt0_dlogh) &&
                            std::isfinite(w.dd_dlogh);
        if (!finite) w.dt0_dr = w.dd_dr = w.dt0_dlogh = w.dd_dlogh = 0.0;
        *warm = w;
    }
    return out;
}

bool LocalFlowLaw::NewtonState(double q, double h, double& t0, double& d, Moments& m) const {
    const double scale_u = std::fmax(u_, std::abs(q) / h);
    auto residual = [&](double a, double b, Moments& mm, double& e1, double& e2) {
        mm = Integrals(a, b);
        e1 = h * mm.m0 + u_;
        e2 = -h * h * mm.m1 - q;
        const double r1 = e1 / scale_u, r2 = e2 / (scale_u * h);
        return r1 * r1 + r2 * r2;
    };
    double e1, e2;
    double norm = residual(t0, d, m, e1, e2);
    double last_rel = 0.0;  // the last full step's size, relative to the state
    for (int it = 0; it < 60; ++it) {
        const double j11 = h * m.d0, j12 = h * m.d1, j21 = -h * h * m.d1, j22 = -h * h * m.d2;
        const double det = j11 * j22 - j12 * j21;
        if (!(det != 0.0) || !std::isfinite(det)) return false;
        const double dt = (-e1 * j22 + e2 * j12) / det;
        const double dd = (-e2 * j11 + e1 * j21) / det;
        const double size = std::abs(t0) + std::abs(d);
        const double rel = (std::abs(dt) + std::abs(dd)) / size;
        // Converging quadratically, the step after this one is about
        // rel^2 / last_rel^2 times this one: at rounding, this step is the last.
        const bool quadratic = last_rel > 0.0 && rel < 0.1 * last_rel && rel * rel * rel <= 1e-15 * last_rel * last_rel;
        last_rel = rel;
        if (rel <= 1e-12 || quadratic || norm < 1e-28) {
            // Close enough for Newton to converge quadratically: one last full
            // step. The moments' derivatives at the previous state serve the
            // sensitivities (needed only loosely).
            t0 += dt;
            d += dd;
            return std::isfinite(t0) && std::isfinite(d);
        }
        bool moved = false;
        double lam = 1.0;
        for (int k = 0; k < 30 && !moved; ++k, lam *= 0.5) {
            Moments mt;
            double a1, a2;
            const double nt = residual(t0 + lam * dt, d + lam * dd, mt, a1, a2);
            if (nt < norm) {
                t0 += lam * dt;
                d += lam * dd;
                m = mt;
                e1 = a1;
                e2 = a2;
                norm = nt;
                moved = true;
                if (lam < 1.0) last_rel = 0.0;  // a damped step tells nothing of the rate
            }
        }
        if (!moved) return norm < 1e-24;
    }
    return false;
}

double LocalFlowLaw::WebStress(double d, double h, Moments& m) const {
    // h m0(t0, d) + U rises with t0 (every flow curve rises). Start from the
    // Newtonian web stress of the apparent viscosity at the larger of the
    // drag's shear rate and the one half the stress difference gives.
    double pressure_rate, unused;
    rh_.Rate(0.5 * d, pressure_rate, unused);
    const double rate = std::fmax(u_ / h, std::abs(pressure_rate));
    const double mu = rh_.Viscosity(rate);
    const double guess = -mu * u_ / h - 0.5 * d;
    RootSearch s;
    s.start = guess;
    s.step = 0.25 * (std::abs(guess) + std::abs(d)) + 1e-300;
    s.direction = 1;
    s.rel_tol = 1e-15;
    s.abs_tol = 1e-16 * (std::abs(d) + StressScale(h));
    const Root r = FindRoot(
        [&](double t, double) {
            const Moments mm = Integrals(t, d);
            return RootSample{(h * mm.m0 + u_) / u_, h * mm.d0 / u_, 0.0};
        },
        s);
    m = Integrals(r.t, d);
    return r.t;
}

bool LocalFlowLaw::BracketedState(double q, double h, double& t0, double& d, Moments& m) const {
    // q(d) = -h^2 m1(t0(d), d) falls with d; along t0(d),
    // dq/dd = -h^2 (d2 - d1^2/d0).
    const double scale_q = std::fmax(u_ * h, std::abs(q));
    const double stress = StressScale(h);
    RootSearch s;
    s.start = std::isfinite(d) ? d : 0.0;
    s.step = 0.25 * (std::abs(s.start) + stress);
    s.direction = -1;
    s.rel_tol = 1e-14;
    s.abs_tol = 1e-15 * stress;
    double web = t0;
    const Root r = FindRoot(
        [&](double dd, double) {
            Moments mm;
            web = WebStress(dd, h, mm);
            return RootSample{(-h * h * mm.m1 - q) / scale_q, -h * h * (mm.d2 - mm.d1 * mm.d1 / mm.d0) / scale_q, 0.0};
        },
        s);
    if (r.status != RootStatus::Solved) return false;
    d = r.t;
    t0 = WebStress(d, h, m);
    return std::isfinite(t0) && std::isfinite(d);
}

double LocalFlowLaw::StressScale(double h, double* log_slope) const {
    const double rate = u_ / h;
    if (rh_.Model() == LiquidModel::CarreauYasuda) {
        // The stress at the rate is the scale, and its slope gives the
        // log-log slope: one evaluation of the flow curve for both.
        double tau, slope;
        rh_.Stress(rate, tau, slope);
        if (log_slope) {
            const double n = rate * slope / tau;
            *log_slope = std::isfinite(n) ? -n : 0.0;
        }
        return tau;
    }
    const double scale = rate * rh_.Viscosity(rate);
    // d ln(scale)/d ln h = -(the flow curve's log-log slope at the rate).
    if (log_slope) *log_slope = rh_.Model() == LiquidModel::PowerLaw ? -1.0 / rh_.M() : -1.0;
    return scale;
}

double LocalFlowLaw::ReversalFlowRate(double h, Wall wall, double* start) const {
    if (rh_.Model() != LiquidModel::CarreauYasuda) {
        // The stress is zero at one wall and grows like s^1 to the other: f ~ s^m.
        const double m = rh_.Model() == LiquidModel::PowerLaw ? rh_.M() : 1.0;
        return wall == Wall::Blade ? u_ * h / (m + 2.0) : u_ * h * (m + 1.0) / (m + 2.0);
    }
    // tau(s) = t (1 - s) (blade) or t s (web) with t < 0; h m0(t) + U = 0
    // fixes t, by Newton (m0 rises with t).
    auto moments = [&](double t) { return wall == Wall::Blade ? Integrals(t, -t) : Integrals(0.0, t); };
    double t = start && *start < 0.0 ? *start : -StressScale(h);
    Moments m = moments(t);
    for (int it = 0; it < 200; ++it) {
        const double e = h * m.m0 + u_;
        const double dm0 = wall == Wall::Blade ? m.d0 - m.d1 : m.d1;
        double next = t - e / (h * dm0);
        if (!(next < 0.0)) next = 0.5 * t;
        const bool small = std::abs(next - t) <= 1e-13 * std::abs(t);
        t = next;
        m = moments(t);
        if (small) break;
    }
    if (start) *start = t;
    return -h * h * m.m1;
}

double LocalFlowLaw::FlowRate(double gradient, double h) const {
    const double d = gradient * h;
    if (plain_mu_ > 0.0) {
        const double mu = plain_mu_;
        return 0.5 * u_ * h - gradient * h * h * h / (12.0 * mu);
    }
    Moments m;
    WebStress(d, h, m);
    return -h * h * m.m1;
}

void LocalFlowLaw::Velocity(const LocalFlow& state, double h, double s, double& u, double& psi) const {
    const double t0 = state.tau_web, d = state.gradient * h;
    auto integrand = [&](double z, double* out) {
        double f, fp;
        rh_.Rate(t0 + d * z, f, fp);
        out[0] = f;
        out[1] = z * f;
    };
    double a = 0.0, b = 0.0;
    if (s > 0.0) {
        const double zero = d != 0.0 ? -t0 / d : -1.0;
        const double cuts[3] = {0.0, zero > 0.0 && zero < s ? zero : 0.0, s};
        for (int k = 0; k < 2; ++k) {
            if (!(cuts[k + 1] > cuts[k])) continue;
            const auto r = IntegrateAdaptive<2>(integrand, cuts[k], cuts[k + 1], 1e-12, 5e-14);
            a += r.value[0];
            b += r.value[1];
        }
    }
    u = u_ + h * a;
    psi = s * h * u - h * h * b;
}

}  // namespace velmora::study
