#include "study/flow_curve_table.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "study/gauss_kronrod.h"

namespace velmora::study {

namespace {

constexpr int kN = FlowCurveTable::kDegree;

// T_m(x_j) = cos(pi m j / N) at the nodes x_j = cos(pi j / N), m = 0 .. N + 1.
struct Cosines {
    double c[kN + 2][kN + 1];
    Cosines() {
        const double pi = std::acos(-1.0);
        for (int m = 0; m <= kN + 1; ++m)
            for (int j = 0; j <= kN; ++j) c[m][j] = std::cos(pi * ((m * j) % (2 * kN)) / kN);
    }
};
const Cosines& Cos() {
    static const Cosines c;
    return c;
}

// The transform's matrix: T_m(x_j) with the trapezoid's end weights and
// the series' scale folded in, so each coefficient is one dot product.
struct TransformMatrix {
    double w[kN + 1][kN + 1];
    TransformMatrix() {
        for (int m = 0; m <= kN; ++m)
            for (int j = 0; j <= kN; ++j)
                w[m][j] = (j == 0 || j == kN ? 0.5 : 1.0) * (m == 0 || m == kN ? 1.0 : 2.0) / kN * Cos().c[m][j];
    }
};
const TransformMatrix& Matrix() {
    static const TransformMatrix t;
    return t;
}

// Chebyshev coefficients of the values at the nodes x_j = cos(pi j / N).
void Transform(const double* values, double* c) {
    const TransformMatrix& t = Matrix();
    for (int m = 0; m <= kN; ++m) {
        double s = 0.0;
        for (int j = 0; j <= kN; ++j) s += t.w[m][j] * values[j];
        c[m] = s;
    }
}

// The last three coefficients, against the first: how far the series is from converged.
bool Converged(const double* c) {
    const double tail = std::abs(c[kN]) + std::abs(c[kN - 1]) + std::abs(c[kN - 2]);
    return tail <= FlowCurveTable::kTailTolerance * std::abs(c[0]);
}

// Gauss-Legendre nodes and weights on [0, 1], by Newton on P_n.
struct GaussLegendre {
    std::vector<double> x, w;
    explicit GaussLegendre(int n) : x(n), w(n) {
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
            w[i] = 1.0 / ((1 - z * z) * dp * dp);
        }
    }
};
const GaussLegendre& Rule48() {
    static const GaussLegendre g(48);
    return g;
}
const GaussLegendre& Rule64() {
    static const GaussLegendre g(64);
    return g;
}

}  // namespace

FlowCurveTable::FlowCurveTable(const Rheology& rheology) : rh_(rheology) {
    sigma_ = rh_.Viscosity(0.0) / rh_.Lambda();
    rough_ = rh_.A() != std::floor(rh_.A());
    z1_ = std::pow(std::sinh(kWidth), rh_.A());
}

double FlowCurveTable::RateFrom(double tau, double guess, double& log_slope) const {
    // Newton on ln(rate) against ln(stress) from the neighbouring node's rate.
    double g = guess;
    for (int i = 0; i < 40; ++i) {
        double tg, s;
        rh_.Stress(g, tg, s);
        log_slope = g * s / tg;
        const double step = (std::log(tg) - std::log(tau)) / log_slope;
        if (!std::isfinite(step)) break;
        g *= std::exp(-std::clamp(step, -2.0, 2.0));
        if (std::abs(step) < 1e-9) return g;  // quadratic convergence: the next error is below rounding
    }
    double slope;
    rh_.Rate(tau, g, slope);
    log_slope = g / (tau * slope);
    return g;
}

FlowCurveTable::Segment FlowCurveTable::Build(bool in_z, double lo, double width, State& state) const {
    const double lambda = rh_.Lambda(), eta0 = rh_.Viscosity(0.0);
    const bool first = lo == 0.0;
    // dF1 = g tau'(g) dg and dF2 = tau g tau'(g) dg, in v = asinh(lambda g).
    auto integrand = [&](double v, double* out) {
        const double g = std::sinh(v) / lambda, jac = std::cosh(v) / lambda;
        double tau, slope;
        rh_.Stress(g, tau, slope);
        out[0] = jac * g * slope;
        out[1] = out[0] * tau;
    };
    auto stress = [&](double v) { return in_z ? sigma_ * std::pow(v, 1.0 / rh_.A()) : sigma_ * std::sinh(v); };
    // The nodes v_j, visited from lo (j = N) upwards, their stresses and rates.
    double var[kN + 1], tau[kN + 1], rate[kN + 1], f1[kN + 1], f2[kN + 1];
    double log_slope = 1.0, t_prev = stress(lo), g_prev = state.rate;
    for (int j = kN; j >= 0; --j) {
        var[j] = lo + 0.5 * width * (1.0 + Cos().c[1][j]);
        tau[j] = stress(var[j]);
        if (tau[j] == 0.0) {
            rate[j] = 0.0;
            continue;
        }
        const double guess = g_prev > 0.0 ? g_prev * std::pow(tau[j] / t_prev, 1.0 / log_slope) : tau[j] / eta0;
        rate[j] = RateFrom(tau[j], guess, log_slope);
        g_prev = rate[j];
        t_prev = tau[j];
    }
    Segment p;
    p.lo = lo;
    p.width = width;
    p.usable = true;
    if (first && in_z) {
        // Near tau = 0 the flow curve holds |tau|^a (a not an
        // integer): f/tau, F1/tau^2 and F2/tau^3 are smooth in
        // z = (tau/sigma)^a instead. F1/tau^2 = integral over r in [0, 1] of
        // r phi(z r^a), F2/tau^3 of r^2 phi(z r^a), with phi = f/tau from
        // its own series, by rules in r = t^m (m a >= 8, smooth).
        double phi[kN + 1], c0[kN + 1];
        for (int j = 0; j <= kN; ++j) phi[j] = tau[j] == 0.0 ? 1.0 / eta0 : rate[j] / tau[j];
        Transform(phi, c0);
        const double a = rh_.A(), m = std::ceil(8.0 / a);
        auto series = [&](double z) {
            const double x = 2.0 * z / width - 1.0, x2 = 2.0 * x;
            double b1 = 0.0, b2 = 0.0;
            for (int k = kN; k >= 1; --k) {
                const double b = x2 * b1 - b2 + c0[k];
                b2 = b1;
                b1 = b;
            }
            return x * b1 - b2 + c0[0];
        };
        // Gauss-Legendre rules of two orders: the integrands are smooth in t,
        // and the rules' difference bounds the error.
        double worst = 0.0;
        for (int j = 0; j <= kN; ++j) {
            double q[2][2] = {{0, 0}, {0, 0}};
            for (int order = 0; order < 2; ++order) {
                const GaussLegendre& rule = order == 0 ? Rule48() : Rule64();
                for (std::size_t i = 0; i < rule.x.size(); ++i) {
                    const double t = rule.x[i], r = std::pow(t, m);
                    const double v = rule.w[i] * m * (r / t) * series(var[j] * std::pow(t, m * a));
                    q[order][0] += r * v;
                    q[order][1] += r * r * v;
                }
            }
            for (int i = 0; i < 2; ++i) worst = std::fmax(worst, std::abs(q[1][i] - q[0][i]) / q[1][i]);
            f1[j] = tau[j] * tau[j] * q[1][0];
            f2[j] = tau[j] * tau[j] * tau[j] * q[1][1];
        }
        p.usable = Converged(c0) && worst <= kTailTolerance;
    } else if (first) {
        // From tau = 0, where F1 and F2 vanish like tau^2 and tau^3: sums of
        // rules between neighbouring nodes keep their relative accuracy.
        // One 15-point rule each; its error estimate is checked.
        double a = 0.0, b = 0.0, ea = 0.0, eb = 0.0;
        f1[kN] = f2[kN] = 0.0;
        for (int j = kN - 1; j >= 0; --j) {
            std::array<double, 2> value, error, magnitude;
            GaussKronrodRule<2>(integrand, std::asinh(lambda * rate[j + 1]), std::asinh(lambda * rate[j]),
                                value, error, magnitude);
            a += value[0];
            b += value[1];
            ea += error[0];
            eb += error[1];
            f1[j] = a;
            f2[j] = b;
        }
        p.usable = ea <= kTailTolerance * a && eb <= kTailTolerance * b;
    } else {
        // Away from zero: the Chebyshev series of dF/dv = (1, tau) f dtau/dv,
        // integrated term by term from the last segment's end.
        double d1[kN + 1], d2[kN + 1], c1[kN + 1], c2[kN + 1];
        for (int j = 0; j <= kN; ++j) {
            // dtau/du = sqrt(sigma^2 + tau^2); dtau/dz = tau / (a z).
            const double jac = in_z ? tau[j] / (rh_.A() * var[j]) : std::sqrt(sigma_ * sigma_ + tau[j] * tau[j]);
            d1[j] = rate[j] * jac;
            d2[j] = tau[j] * d1[j];
        }
        Transform(d1, c1);
        Transform(d2, c2);
        p.usable = Converged(c1) && Converged(c2);
        for (auto [c, out, start] : {std::tuple{c1, f1, state.f1}, std::tuple{c2, f2, state.f2}}) {
            // Integral coefficients C_1 .. C_N+1 of the series, C_0 so that it vanishes at x = -1.
            double ci[kN + 2];
            ci[1] = c[0] - 0.5 * c[2];
            for (int m = 2; m <= kN + 1; ++m)
                ci[m] = ((m - 1 <= kN ? c[m - 1] : 0.0) - (m + 1 <= kN ? c[m + 1] : 0.0)) / (2.0 * m);
            ci[0] = 0.0;
            for (int m = 1; m <= kN + 1; ++m) ci[0] -= (m % 2 ? -1.0 : 1.0) * ci[m];
            const Cosines& cs = Cos();
            double v[kN + 1] = {};
            for (int m = 0; m <= kN + 1; ++m)
                for (int j = 0; j <= kN; ++j) v[j] += ci[m] * cs.c[m][j];
            for (int j = 0; j <= kN; ++j) out[j] = start + 0.5 * width * v[j];
        }
    }
    state = {rate[0], f1[0], f2[0]};
    double values[3][kN + 1];
    for (int j = 0; j <= kN; ++j) {
        if (tau[j] == 0.0) {
            values[0][j] = 1.0 / eta0;
            values[1][j] = 0.5 / eta0;
            values[2][j] = 1.0 / (3.0 * eta0);
            continue;
        }
        values[0][j] = rate[j] / tau[j];
        values[1][j] = f1[j] / (tau[j] * tau[j]);
        values[2][j] = f2[j] / (tau[j] * tau[j] * tau[j]);
    }
    for (int k = 0; k < 3; ++k) {
        Transform(values[k], p.c[k]);
        if (!Converged(p.c[k])) p.usable = false;
        // Drop the terms whose sum lies below rounding: they bound the error this adds.
        double dropped = 0.0;
        int n = kN;
        while (n > 1 && dropped + std::abs(p.c[k][n]) <= 2e-16 * std::abs(p.c[k][0])) dropped += std::abs(p.c[k][n--]);
        p.degree = std::max(p.degree, n);
    }
    return p;
}

void FlowCurveTable::Extend() {
    Piece piece;
    const int k = static_cast<int>(pieces_.size());
    piece.in_z = k == 0 && rough_;
    piece.lo = piece.in_z ? 0.0 : kWidth * k;
    piece.width = piece.in_z ? z1_ : kWidth;
    piece.first = static_cast<int>(segments_.size());
    // One segment, or as many equal ones as it takes (each from the end of
    // the one before) to converge.
    std::vector<Segment> built;
    State state;
    for (int count = 1; count <= kMaxSplit; count *= 2) {
        built.clear();
        state = end_;
        bool usable = true;
        const double w = piece.width / count;
        for (int i = 0; i < count; ++i) {
            built.push_back(Build(piece.in_z, piece.lo + w * i, w, state));
            usable = usable && built.back().usable;
        }
        piece.count = count;
        if (usable) break;
    }
    for (Segment& s : built) {
        if (!s.usable) sound_ = false;
        s.usable = sound_;
        segments_.push_back(s);
    }
    end_ = state;
    pieces_.push_back(piece);
}

void FlowCurveTable::Cover(double tau) {
    const double u = std::asinh(std::abs(tau) / sigma_);
    if (!(u >= 0.0)) return;  // NaN
    const int need = u < kWidth * kMaxPieces ? static_cast<int>(u / kWidth) + 1 : kMaxPieces;
    while (static_cast<int>(pieces_.size()) < need) Extend();
}

double FlowCurveTable::Reach() const { return sigma_ * std::sinh(kWidth * static_cast<double>(pieces_.size())); }

const FlowCurveTable::Segment* FlowCurveTable::Find(double tau, double& x) const {
    const double t = std::abs(tau);
    const double u = std::asinh(t / sigma_);
    if (!(u < kWidth * static_cast<double>(pieces_.size()))) return nullptr;  // also NaN
    const Piece& piece = pieces_[static_cast<std::size_t>(u / kWidth)];
    // The first piece of a rough flow curve runs in z = (tau/sigma)^a.
    const double v = piece.in_z ? std::pow(t / sigma_, rh_.A()) : u;
    int i = 0;
    if (piece.count > 1)
        i = std::clamp(static_cast<int>((v - piece.lo) / (piece.width / piece.count)), 0, piece.count - 1);
    const Segment& s = segments_[static_cast<std::size_t>(piece.first + i)];
    if (!s.usable) return nullptr;
    x = 2.0 * (v - s.lo) / s.width - 1.0;
    return &s;
}

bool FlowCurveTable::At(double tau, double& rate, double& f1, double& f2) const {
    double x;
    const Segment* p = Find(tau, x);
    if (!p) return false;
    // Clenshaw's recurrence for the three series at once.
    const double x2 = 2.0 * x;
    double b1[3] = {0, 0, 0}, b2[3] = {0, 0, 0};
    for (int m = p->degree; m >= 1; --m)
        for (int i = 0; i < 3; ++i) {
            const double b = x2 * b1[i] - b2[i] + p->c[i][m];
            b2[i] = b1[i];
            b1[i] = b;
        }
    double s[3];
    for (int i = 0; i < 3; ++i) s[i] = x * b1[i] - b2[i] + p->c[i][0];
    const double t = std::abs(tau);
    rate = tau * s[0];
    f1 = t * t * s[1];
    f2 = tau * tau * tau * s[2];
    return true;
}

bool FlowCurveTable::RateAt(double tau, double& rate) const {
    double x;
    const Segment* p = Find(tau, x);
    if (!p) return false;
    const double x2 = 2.0 * x;
    double b1 = 0, b2 = 0;
    for (int m = p->degree; m >= 1; --m) {
        const double b = x2 * b1 - b2 + p->c[0][m];
        b2 = b1;
        b1 = b;
    }
    rate = tau * (x * b1 - b2 + p->c[0][0]);
    return true;
}

}  // namespace velmora::study
