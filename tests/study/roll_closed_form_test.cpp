// The closed-form pressure integral over a Winkler cover
// (study/roll_newtonian_closed_form.h) against an adaptive Simpson rule in
// long double, over cubics drawn across the cover's, gap's and flow's ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "study/roll_newtonian_closed_form.h"

namespace velmora::study {
namespace {

struct Cubic {
    long double m, a, b, u, q, shift = 0;
    bool moved = false;  // the integrand times h - shift
    long double F(long double h) const {
        return (moved ? h - shift : 1.0L) * (u * h - 2 * q) / ((m * h * h + a) * h - b);
    }
};

template <class F>
long double Simpson(const F& c, long double x0, long double x1, long double f0, long double fm, long double f1,
                    long double whole, long double tol, int depth) {
    const long double mid = 0.5L * (x0 + x1), l = 0.5L * (x0 + mid), r = 0.5L * (mid + x1);
    const long double fl = c.F(l), fr = c.F(r);
    const long double left = (mid - x0) / 6 * (f0 + 4 * fl + fm), right = (x1 - mid) / 6 * (fm + 4 * fr + f1);
    if (depth > 40 || std::abs(left + right - whole) <= 15 * tol)
        return left + right + (left + right - whole) / 15;
    return Simpson(c, x0, mid, f0, fl, fm, left, 0.5L * tol, depth + 1) +
           Simpson(c, mid, x1, fm, fr, f1, right, 0.5L * tol, depth + 1);
}

template <class F>
long double Integral(const F& c, long double h1, long double h2, long double tol) {
    const long double f0 = c.F(h1), fm = c.F(0.5L * (h1 + h2)), f1 = c.F(h2);
    return Simpson(c, h1, h2, f0, fm, f1, (h2 - h1) / 6 * (f0 + 4 * fm + f1), tol, 0);
}

TEST(RollClosedForm, PressureIntegralAgreesWithQuadratureOrDeclines) {
    std::mt19937 rng(2612);
    auto draw = [&](double lo, double hi) { return lo * std::pow(hi / lo, std::uniform_real_distribution<>(0, 1)(rng)); };
    int solved = 0, clear = 0;
    for (int k = 0; k < 800; ++k) {
        const double h0 = draw(3e-6, 60e-6), h1 = h0 * (k % 6 == 5 ? draw(0.4, 1.0) : draw(1.0, 4.0));
        const double len = draw(0.3e-3, 3e-3), mu = draw(0.01, 0.5), u = draw(0.5, 20);
        const double comp = draw(1e-13, 2e-9), m = (h0 - h1) / len;
        if (m == 0.0) continue;
        const double q = 0.5 * u * h0 * draw(0.3, 2.5);
        // The film's ends: the inlet's gap raised by a pond's pressure now and then.
        const double h_in = h1 + comp * (k % 4 == 1 ? draw(1e3, 1e5) : 0.0);
        const double a = 6.0 * mu * comp * u, b = 12.0 * mu * comp * q;
        const Cubic c{m, a, b, u, q};
        const auto got = roll_closed_form::PressureIntegral(m, a, b, u, q, h_in, h0, 1e-6, h1);
        // A root of P between the ends: the integral diverges, and is declined.
        const long double p_in = (c.m * h_in * h_in + c.a) * h_in - c.b, p_out = (c.m * h0 * h0 + c.a) * h0 - c.b;
        if (!(p_in * p_out > 0)) {
            EXPECT_FALSE(got) << "case " << k;
            continue;
        }
        ++clear;
        if (!got) continue;
        ++solved;
        const long double scale = std::abs(Integral(c, h_in, h0, 1e-3L * std::abs(h0 - h_in) * std::abs(c.F(h0))));
        const long double ref = Integral(c, h_in, h0, 1e-15L * scale);
        EXPECT_LE(std::abs(got->value - ref), got->error + 1e-14L * scale)
            << "case " << k << ": " << got->value << " against " << static_cast<double>(ref);
        // The integrand times h - H1 (the load's integral by parts).
        const Cubic cm{c.m, c.a, c.b, c.u, c.q, h1, true};
        const long double moved_scale =
            std::abs(Integral(cm, h_in, h0, 1e-3L * std::abs(h0 - h_in) * std::abs(cm.F(h0)))) + 1e-300L;
        const long double moved_ref = Integral(cm, h_in, h0, 1e-15L * moved_scale);
        EXPECT_LE(std::abs(got->moved - moved_ref), got->moved_error + 1e-13L * moved_scale)
            << "case " << k << ": " << got->moved << " against " << static_cast<double>(moved_ref);
    }
    // Most films without a root between their ends are taken by the closed form.
    EXPECT_GT(solved, clear / 2) << solved << " of " << clear;
}

// P given by a root just beyond the inlet's gap (the gap standing nearly
// still there): against the same Simpson rule, whose integrand then has
// its log singularity just outside the film.
TEST(RollClosedForm, FromARootBeyondTheInletAgreesWithQuadrature) {
    std::mt19937 rng(2613);
    auto draw = [&](double lo, double hi) { return lo * std::pow(hi / lo, std::uniform_real_distribution<>(0, 1)(rng)); };
    int solved = 0;
    for (int k = 0; k < 300; ++k) {
        const double h0 = draw(3e-6, 60e-6), h_in = h0 * (k % 3 == 2 ? draw(0.4, 0.95) : draw(1.05, 4.0));
        const double len = draw(0.3e-3, 3e-3), mu = draw(0.01, 0.5), u = draw(0.5, 20), comp = draw(1e-12, 2e-9);
        const double m = (h0 - h_in) / len, a = 6.0 * mu * comp * u;
        const int side = h0 > h_in ? 1 : -1;
        const double theta = std::log(h_in * draw(1e-4, 0.3));
        const double r = h_in - side * std::exp(theta);
        const double b = (m * r * r + a) * r, q = b * u / (2.0 * a);
        const Cubic c{m, a, b, u, q};
        // In v = ln|h - r| the integrand (U h - 2Q) / (P / (h - r)) is smooth.
        struct InLog {
            long double m, a, u, q, r;
            int side;
            long double F(long double v) const {
                const long double h = r + side * std::exp(v);
                return (u * h - 2 * q) / (m * (h * h + h * r + r * r) + a);
            }
        } in_log{m, a, u, q, r, side};
        const long double v0 = theta, v1 = std::log(std::abs(static_cast<long double>(h0) - in_log.r));
        const auto got = roll_closed_form::PressureIntegralFromRoot(m, a, u, h_in, side, theta, h0);
        // Another root on the film (where g = m h^3 + a h turns): the integral diverges.
        const long double p_in = (c.m * h_in * h_in + c.a) * h_in - c.b, p_out = (c.m * h0 * h0 + c.a) * h0 - c.b;
        if (!(p_in * p_out > 0)) {
            EXPECT_FALSE(got) << "case " << k;
            continue;
        }
        if (!got) continue;
        ++solved;
        const long double scale = std::abs(Integral(in_log, v0, v1, 1e-3L * std::abs(in_log.F(v1))));
        const long double ref = Integral(in_log, v0, v1, 1e-15L * scale);
        EXPECT_LE(std::abs(got->value - ref), got->error + 1e-14L * scale)
            << "case " << k << ": " << got->value << " against " << static_cast<double>(ref);
    }
    EXPECT_GT(solved, 0);
}

TEST(RollClosedForm, DeclinesDegenerateInputs) {
    EXPECT_FALSE(roll_closed_form::PressureIntegral(0.0, 1.0, 1.0, 1.0, 0.5, 1.0, 2.0));   // no slope
    EXPECT_FALSE(roll_closed_form::PressureIntegral(1.0, 0.0, 1.0, 1.0, 0.5, 1.0, 2.0));   // no cover
    EXPECT_FALSE(roll_closed_form::PressureIntegral(1.0, 1.0, 1.0, 1.0, 0.5, -1.0, 2.0));  // no gap
    // P = h^3 + h - 2 has its root at h = 1, between the ends.
    EXPECT_FALSE(roll_closed_form::PressureIntegral(1.0, 1.0, 2.0, 1.0, 0.5, 0.5, 2.0));
}

TEST(RollClosedForm, ThreeRealRootsAgainstTheirPartialFractions) {
    // P = -(h - 1)(h - 2)(h + 3) = -h^3 + 7 h - 6: m = -1, a = 7, b = 6; with
    // U = 1, Q = 0: int_4^5 h / P dh = -sum r_i / prod_j (r_i - r_j) ln((5 - r_i) / (4 - r_i)).
    const double want = -(1.0 / ((1 - 2.0) * (1 + 3.0)) * std::log(4.0 / 3.0) +
                          2.0 / ((2 - 1.0) * (2 + 3.0)) * std::log(3.0 / 2.0) +
                          -3.0 / ((-3 - 1.0) * (-3 - 2.0)) * std::log(8.0 / 7.0));
    const auto got = roll_closed_form::PressureIntegral(-1.0, 7.0, 6.0, 1.0, 0.0, 4.0, 5.0);
    ASSERT_TRUE(got);
    EXPECT_NEAR(got->value, want, 1e-15);
    EXPECT_LE(std::abs(got->value - want), got->error + 1e-16);
}

}  // namespace
}  // namespace velmora::study
