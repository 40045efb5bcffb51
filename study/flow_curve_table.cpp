#include "study/flow_curve_table.h"

#include <array>
#include <cmath>

#include "study/gauss_kronrod.h"

namespace velmora::study {

namespace {

constexpr int kN = FlowCurveTable::kDegree;

double Pi() { return std::acos(-1.0); }

}  // namespace

FlowCurveTable::FlowCurveTable(const Rheology& rheology) : rh_(rheology) {
    sigma_ = rh_.Viscosity(0.0) / rh_.Lambda();
    pieces_.reserve(16);
}

void FlowCurveTable::Extend(int count) const {
    const double lambda = rh_.Lambda(), eta0 = rh_.Viscosity(0.0);
    // dF1 = g tau'(g) dg and dF2 = tau g tau'(g) dg, in v = asinh(lambda g).
    auto integrand = [&](double v, double* out) {
        const double g = std::sinh(v) / lambda, jac = std::cosh(v) / lambda;
        double tau, slope;
        rh_.Stress(g, tau, slope);
        out[0] = jac * g * slope;
        out[1] = out[0] * tau;
    };
    while (static_cast<int>(pieces_.size()) < count) {
        const double u0 = kWidth * static_cast<double>(pieces_.size());
        // Chebyshev-Lobatto nodes x_j = cos(pi j / N), visited from u0 upwards.
        double values[3][kN + 1];
        double g_prev = end_rate_, f1 = end_f1_, f2 = end_f2_, err1 = 0.0, err2 = 0.0;
        for (int j = kN; j >= 0; --j) {
            const double u = u0 + 0.5 * kWidth * (1.0 + std::cos(Pi() * j / kN));
            const double tau = sigma_ * std::sinh(u);
            if (tau == 0.0) {
                values[0][j] = 1.0 / eta0;
                values[1][j] = 0.5 / eta0;
                values[2][j] = 1.0 / (3.0 * eta0);
                continue;
            }
            double g, unused;
            rh_.Rate(tau, g, unused);
            if (g > g_prev) {
                // Neighbouring nodes lie close: one 15-point rule, its error estimate checked.
                std::array<double, 2> value, error, magnitude;
                GaussKronrodRule<2>(integrand, std::asinh(lambda * g_prev), std::asinh(lambda * g), value,
                                    error, magnitude);
                f1 += value[0];
                f2 += value[1];
                err1 += error[0];
                err2 += error[1];
            }
            g_prev = g;
            values[0][j] = g / tau;
            values[1][j] = f1 / (tau * tau);
            values[2][j] = f2 / (tau * tau * tau);
        }
        end_rate_ = g_prev;
        end_f1_ = f1;
        end_f2_ = f2;
        // Coefficients by the discrete cosine transform of the nodal values.
        Piece p;
        p.usable = err1 <= kTailTolerance * f1 && err2 <= kTailTolerance * f2;
        for (int k = 0; k < 3; ++k) {
            for (int m = 0; m <= kN; ++m) {
                double s = 0.0;
                for (int j = 0; j <= kN; ++j) {
                    const double w = (j == 0 || j == kN) ? 0.5 : 1.0;
                    s += w * values[k][j] * std::cos(Pi() * m * j / kN);
                }
                p.c[k][m] = s * (m == 0 || m == kN ? 1.0 : 2.0) / kN;
            }
            const double tail = std::abs(p.c[k][kN]) + std::abs(p.c[k][kN - 1]) + std::abs(p.c[k][kN - 2]);
            if (!(tail <= kTailTolerance * std::abs(p.c[k][0]))) p.usable = false;
        }
        pieces_.push_back(p);
    }
}

bool FlowCurveTable::At(double tau, double& rate, double& f1, double& f2) const {
    const double t = std::abs(tau);
    const double u = std::asinh(t / sigma_);
    const int k = static_cast<int>(u / kWidth);
    if (!(k >= 0 && k < kMaxPieces)) return false;
    if (k >= static_cast<int>(pieces_.size())) Extend(k + 1);
    const Piece& p = pieces_[static_cast<std::size_t>(k)];
    if (!p.usable) return false;
    // Clenshaw's recurrence for the three series at once.
    const double x = 2.0 * (u - kWidth * k) / kWidth - 1.0, x2 = 2.0 * x;
    double b1[3] = {0, 0, 0}, b2[3] = {0, 0, 0};
    for (int m = kN; m >= 1; --m)
        for (int i = 0; i < 3; ++i) {
            const double b = x2 * b1[i] - b2[i] + p.c[i][m];
            b2[i] = b1[i];
            b1[i] = b;
        }
    double s[3];
    for (int i = 0; i < 3; ++i) s[i] = x * b1[i] - b2[i] + p.c[i][0];
    rate = tau * s[0];
    f1 = t * t * s[1];
    f2 = tau * tau * tau * s[2];
    return true;
}

}  // namespace velmora::study
