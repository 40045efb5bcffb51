// A weakly non-Newtonian power-law liquid: the first-order correction in
// n - 1 (Ross, Wilson and Duffy, "Blade coating of a power-law fluid",
// Physics of Fluids 11, 1999), derived here independently by perturbation
// and compared with the engine's slope in n at n = 1, for plane and
// exponential blades.
//
// In units of U/h for the shear rate and K (U/h)^n for the stress the local
// law is u' = f(t) = t^(1/n) with t = t0 + g s across the gap (s = y/h),
// integral of f = -1 (u = 1 on the web, 0 on the blade) and
// r = q/(U h) = -integral of s f. Then G = g_n(r) K U^n / h^(n+1).
// With n = 1 + e, f = t (1 - e ln|t|) + O(e^2) and g_n = g0 + e g1 with
//   g0(r) = 6 - 12 r,   t_b(s) = -1 - g0/2 + g0 s,
//   g1(r) = 12 (B - A/2),  A = integral of t_b ln|t_b|, B = integral of s t_b ln|t_b|.
// With p_in = 0 the flow rate satisfies integral of h^-(n+1) g_n(Hp/h) dx = 0, so
//   dHp/dn = integral of h^-2 (g1(r0) - g0(r0) ln h) dx / (12 I3),  r0 = Hp0/h,
// and the load W = integral of (L - x) G dx gives
//   dW/dn = K U integral of (L - x) h^-2 [g0 (ln U - ln h) + g1 - 12 (dHp/dn)/h] dx.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "study_cases.h"

namespace velmora::study {
namespace {

// Composite Simpson's rule with n (even) intervals.
double Simpson(const std::function<double(double)>& f, double a, double b, int n) {
    const double w = (b - a) / n;
    double s = f(a) + f(b);
    for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(a + i * w);
    return s * w / 3.0;
}

double G1(double r) {
    const double g0 = 6 - 12 * r, t0 = -1 - g0 / 2;
    auto tlog = [&](double s) {
        const double t = t0 + g0 * s;
        return t == 0.0 ? 0.0 : t * std::log(std::abs(t));
    };
    const double a = Simpson(tlog, 0, 1, 600);
    const double b = Simpson([&](double s) { return s * tlog(s); }, 0, 1, 600);
    return 12 * (b - a / 2);
}

struct Slopes {
    double hp, load;
};

Slopes FirstOrder(const std::function<double(double)>& h, double L, double hp0, double K, double U) {
    const int n = 600;
    const double i3 = Simpson([&](double x) { return std::pow(h(x), -3); }, 0, L, n);
    const double num = Simpson(
        [&](double x) {
            const double hx = h(x), r = hp0 / hx;
            return (G1(r) - (6 - 12 * r) * std::log(hx)) / (hx * hx);
        },
        0, L, n);
    const double dhp = num / (12 * i3);
    const double dload = K * U * Simpson(
        [&](double x) {
            const double hx = h(x), r = hp0 / hx;
            return (L - x) / (hx * hx) *
                   ((6 - 12 * r) * (std::log(U) - std::log(hx)) + G1(r) - 12 * dhp / hx);
        },
        0, L, n);
    return {dhp, dload};
}

Slopes EngineSlopes(Case c, double d) {
    // Richardson-extrapolated central differences in n.
    auto at = [&](double n) {
        c.liquid.index = n;
        return Solve(c);
    };
    auto central = [&](double step) {
        const Result up = at(1 + step), down = at(1 - step);
        return Slopes{(up.wet_thickness - down.wet_thickness) / (2 * step), (up.load - down.load) / (2 * step)};
    };
    const Slopes s1 = central(d), s2 = central(2 * d);
    return {(4 * s1.hp - s2.hp) / 3, (4 * s1.load - s2.load) / 3};
}

TEST(PowerLawFirstOrder, SlopeInTheIndexAtOneMatchesThePerturbationSolution) {
    const double L = 0.04, H0 = 1e-3, U = 0.04, K = 50;
    for (GapShape shape : {GapShape::Plane, GapShape::Exponential}) {
        for (double a : {2.0, 5.0}) {
            const double H1 = a * H0;
            Case c = testing::DefaultCase();
            c.blade.shape = shape;
            c.blade.inlet_gap = H1;
            c.liquid.model = LiquidModel::PowerLaw;
            c.liquid.consistency = K;
            c.liquid.index = 1.0;
            const double hp0 = Solve(c).wet_thickness;
            std::function<double(double)> h;
            if (shape == GapShape::Plane)
                h = [=](double x) { return H1 + (H0 - H1) * x / L; };
            else
                h = [=](double x) { return H0 * std::pow(a, 1 - x / L); };
            const Slopes expected = FirstOrder(h, L, hp0, K, U);
            const Slopes engine = EngineSlopes(c, 2e-3);
            EXPECT_NEAR(engine.hp / expected.hp, 1.0, 1e-5) << "a = " << a;
            EXPECT_NEAR(engine.load / expected.load, 1.0, 1e-5) << "a = " << a;
        }
    }
}

}  // namespace
}  // namespace velmora::study
