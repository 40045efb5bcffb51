// Newtonian plane and exponential blades against their closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;
using testing::Relative;

constexpr double kTol = 1e-11;

// The closed forms cancel badly for a near 1, so they are evaluated in
// extended precision.
using R = long double;

struct Figures {
    R hp, load, cop, pmax, pmax_at, web, blade;
};

// Plane gap h = H1 - k x, k = (H1 - H0)/L. From G = 6 mu U/h^2 - 12 mu Q/h^3
// and p(0) = p_in, p(L) = 0:
//   Q = (6 mu U I2 + p_in) / (12 mu I3), I2 = L/(H0 H1), I3 = L (H0+H1)/(2 H0^2 H1^2)
//   p(h) = p_in + (6 mu U/k)(1/h - 1/H1) - (6 mu Q/k)(1/h^2 - 1/H1^2)
//   W = p_in L + (6 mu U/k^2)(ln a - (H1-H0)/H1) - (6 mu Q/k^2)(H1-H0)^2/(H0 H1^2)
//   M = integral of x p = (1/k^2)[p_in (H1-H0)^2/2
//       + (6 mu U/k)(H1 ln a - 2(H1-H0) + (H1^2-H0^2)/(2 H1))
//       - (6 mu Q/k)(H1/H0 - 1 - ln a - (H1-H0)/H1 + (H1^2-H0^2)/(2 H1^2))]
//   web = -4 mu U I1 + 6 mu Q I2, blade = -2 mu U I1 + 6 mu Q I2, I1 = ln(a)/k.
// For p_in = 0 this gives Hp = H0 H1/(H0+H1), Pmax = 6 mu U L (a-1)/(4 H0^2 a (a+1))
// at h = 2 Hp and W = 6 mu U L^2/(H0^2 (a-1)^2) (ln a - 2(a-1)/(a+1)).
Figures PlaneClosedForm(R L, R H0, R H1, R U, R mu, R pin) {
    const R k = (H1 - H0) / L, a = H1 / H0, la = std::log(a);
    const R i1 = la / k, i2 = L / (H0 * H1), i3 = L * (H0 + H1) / (2 * H0 * H0 * H1 * H1);
    const R q = (6 * mu * U * i2 + pin) / (12 * mu * i3);
    auto p = [&](R h) {
        return pin + 6 * mu * U / k * (1 / h - 1 / H1) - 6 * mu * q / k * (1 / (h * h) - 1 / (H1 * H1));
    };
    const R w = pin * L + 6 * mu * U / (k * k) * (la - (H1 - H0) / H1) -
                     6 * mu * q / (k * k) * (H1 - H0) * (H1 - H0) / (H0 * H1 * H1);
    const R m = (pin * (H1 - H0) * (H1 - H0) / 2 +
                      6 * mu * U / k * (H1 * la - 2 * (H1 - H0) + (H1 * H1 - H0 * H0) / (2 * H1)) -
                      6 * mu * q / k *
                          (H1 / H0 - 1 - la - (H1 - H0) / H1 + (H1 * H1 - H0 * H0) / (2 * H1 * H1))) /
                     (k * k);
    Figures f{q / U, w, m / w, 0, 0, -4 * mu * U * i1 + 6 * mu * q * i2, -2 * mu * U * i1 + 6 * mu * q * i2};
    const R hs = 2 * q / U;  // G = 0
    if (hs > H0 && hs < H1 && p(hs) > pin) {
        f.pmax = p(hs);
        f.pmax_at = (H1 - hs) / k;
    } else {
        f.pmax = std::max(pin, R(0));
        f.pmax_at = pin > 0 ? R(0) : L;
    }
    return f;
}

// Exponential gap h = H0 a^xi, xi = 1 - x/L. With c_k = k ln a:
//   Ik = integral of h^-k dx = L H0^-k (1 - a^-k)/c_k
//   p(x) = p_in + 6 mu U L H0^-2 (a^-2xi - a^-2)/c_2 - 12 mu Q L H0^-3 (a^-3xi - a^-3)/c_3
//   W = p_in L + 6 mu U L^2 H0^-2 (E_2 - a^-2)/c_2 - 12 mu Q L^2 H0^-3 (E_3 - a^-3)/c_3
//       with E_k = integral over xi in [0,1] of a^(-k xi) = (1 - a^-k)/c_k
//   M = p_in L^2/2 + 6 mu U L^3 H0^-2 (F_2 - a^-2/2)/c_2 - 12 mu Q L^3 H0^-3 (F_3 - a^-3/2)/c_3
//       with F_k = integral of (1 - xi) a^(-k xi) = 1/c_k - (1 - a^-k)/c_k^2.
Figures ExponentialClosedForm(R L, R H0, R H1, R U, R mu, R pin) {
    const R a = H1 / H0, la = std::log(a);
    auto c = [&](int k) { return R(k) * la; };
    auto ik = [&](int k) { return L * std::pow(H0, R(-k)) * (1 - std::pow(a, R(-k))) / c(k); };
    const R q = (6 * mu * U * ik(2) + pin) / (12 * mu * ik(3));
    auto p = [&](R xi) {
        return pin + 6 * mu * U * L / (H0 * H0) * (std::pow(a, -2 * xi) - std::pow(a, R(-2))) / c(2) -
               12 * mu * q * L / (H0 * H0 * H0) * (std::pow(a, -3 * xi) - std::pow(a, R(-3))) / c(3);
    };
    auto e = [&](int k) { return (1 - std::pow(a, R(-k))) / c(k); };
    auto fk = [&](int k) { return 1 / c(k) - (1 - std::pow(a, R(-k))) / (c(k) * c(k)); };
    const R w = pin * L + 6 * mu * U * L * L / (H0 * H0) * (e(2) - std::pow(a, R(-2))) / c(2) -
                     12 * mu * q * L * L / (H0 * H0 * H0) * (e(3) - std::pow(a, R(-3))) / c(3);
    const R m = pin * L * L / 2 +
                     6 * mu * U * L * L * L / (H0 * H0) * (fk(2) - std::pow(a, R(-2)) / 2) / c(2) -
                     12 * mu * q * L * L * L / (H0 * H0 * H0) * (fk(3) - std::pow(a, R(-3)) / 2) / c(3);
    Figures f{q / U, w, m / w, 0, 0, -4 * mu * U * ik(1) + 6 * mu * q * ik(2),
              -2 * mu * U * ik(1) + 6 * mu * q * ik(2)};
    const R hs = 2 * q / U;
    const R xi = std::log(hs / H0) / la;
    if (hs > H0 && hs < H1 && p(xi) > pin) {
        f.pmax = p(xi);
        f.pmax_at = L * (1 - xi);
    } else {
        f.pmax = std::max(pin, R(0));
        f.pmax_at = pin > 0 ? R(0) : L;
    }
    return f;
}

struct ClosedFormCase {
    GapShape shape;
    double L, H0, H1, U, mu, pin;
};

class NewtonianClosedForm : public ::testing::TestWithParam<ClosedFormCase> {};

TEST_P(NewtonianClosedForm, EveryFigureWithinTheTolerance) {
    const ClosedFormCase& k = GetParam();
    Case c;
    c.blade.shape = k.shape;
    c.blade.length = k.L;
    c.blade.exit_gap = k.H0;
    c.blade.inlet_gap = k.H1;
    c.process.speed = k.U;
    c.liquid.viscosity = k.mu;
    c.process.inlet_pressure = k.pin;
    const Result r = Solve(c);
    const Figures f = k.shape == GapShape::Plane ? PlaneClosedForm(k.L, k.H0, k.H1, k.U, k.mu, k.pin)
                                                 : ExponentialClosedForm(k.L, k.H0, k.H1, k.U, k.mu, k.pin);
    EXPECT_NEAR(Relative(r.wet_thickness, f.hp), 0.0, kTol);
    EXPECT_NEAR(Relative(r.load, f.load), 0.0, kTol);
    EXPECT_NEAR(Relative(r.centre_of_pressure, f.cop), 0.0, kTol);
    EXPECT_NEAR(Relative(r.max_pressure, f.pmax), 0.0, kTol);
    EXPECT_NEAR(r.max_pressure_at, double(f.pmax_at), kTol * k.L);
    EXPECT_NEAR(Relative(r.web_shear_force, f.web), 0.0, kTol);
    EXPECT_NEAR(Relative(r.blade_shear_force, f.blade), 0.0, kTol);
    // The error estimates are honest and small.
    EXPECT_LE(std::abs(r.wet_thickness - f.hp), 10 * r.errors.wet_thickness + 1e-16 * f.hp);
    EXPECT_LE(std::abs(r.load - f.load), 10 * r.errors.load + 1e-15 * f.load);
    EXPECT_LT(r.error_estimate, kTol);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, NewtonianClosedForm,
    ::testing::Values(ClosedFormCase{GapShape::Plane, 0.04, 1e-3, 5e-3, 0.04, 50, 0},
                      ClosedFormCase{GapShape::Plane, 5e-4, 12e-6, 50e-6, 1.5, 0.2, 0},
                      ClosedFormCase{GapShape::Plane, 0.01, 20e-6, 21e-6, 10, 0.05, 0},
                      ClosedFormCase{GapShape::Plane, 0.04, 1e-3, 5e-3, 0.04, 50, 2000},
                      ClosedFormCase{GapShape::Plane, 0.02, 1e-4, 3e-4, 1.0, 0.5, 5e5},
                      ClosedFormCase{GapShape::Exponential, 0.04, 1e-3, 5e-3, 0.04, 50, 0},
                      ClosedFormCase{GapShape::Exponential, 5e-4, 12e-6, 50e-6, 1.5, 0.2, 0},
                      ClosedFormCase{GapShape::Exponential, 0.02, 1e-4, 1e-3, 2.0, 0.3, 0},
                      ClosedFormCase{GapShape::Exponential, 0.04, 1e-3, 5e-3, 0.04, 50, 3000}));

TEST(NewtonianClosedForm, PlaneTextbookFormsAtTheDefault) {
    // The three forms as usually quoted, for p_in = 0 and a = 5.
    const Result r = Solve(DefaultCase());
    const double L = 0.04, H0 = 1e-3, a = 5, mu = 50, U = 0.04;
    EXPECT_NEAR(Relative(r.wet_thickness, H0 * a * H0 / (H0 + a * H0)), 0, kTol);
    EXPECT_NEAR(Relative(r.max_pressure, 6 * mu * U * L * (a - 1) / (4 * H0 * H0 * a * (a + 1))), 0, kTol);
    EXPECT_NEAR(r.max_pressure_at, L * (a * H0 - 2 * r.wet_thickness) / (a * H0 - H0), kTol * L);
    EXPECT_NEAR(Relative(r.load, 6 * mu * U * L * L / (H0 * H0 * (a - 1) * (a - 1)) *
                                     (std::log(a) - 2 * (a - 1) / (a + 1))),
                0, kTol);
    EXPECT_EQ(r.min_pressure, 0.0);
}

TEST(NewtonianClosedForm, TableOfAPlaneGapIsThePlaneGap) {
    // A monotone cubic through points of a straight line is that line.
    Case plane = DefaultCase();
    Case table = plane;
    table.blade.shape = GapShape::Table;
    for (int i = 0; i <= 7; ++i) {
        const double x = 0.04 * i / 7.0;
        table.blade.table_x.push_back(x);
        table.blade.table_h.push_back(5e-3 - 4e-3 * (i / 7.0));
    }
    table.blade.table_x.back() = 0.04;
    const Result rp = Solve(plane), rt = Solve(table);
    EXPECT_NEAR(Relative(rt.wet_thickness, rp.wet_thickness), 0, kTol);
    EXPECT_NEAR(Relative(rt.load, rp.load), 0, kTol);
    EXPECT_NEAR(Relative(rt.max_pressure, rp.max_pressure), 0, kTol);
    EXPECT_NEAR(rt.max_pressure_at, rp.max_pressure_at, kTol * 0.04);
}

TEST(NewtonianClosedForm, BackflowWhereTheGapExceedsThreeFilmThicknesses) {
    // u < 0 next to the blade where du/dy > 0 at y = h, i.e. G > 2 mu U / h^2: h > 3 Hp.
    const Result r = Solve(DefaultCase());
    ASSERT_EQ(r.backflow.size(), 1u);
    const double hp = r.wet_thickness, k = 4e-3 / 0.04;
    EXPECT_EQ(r.backflow[0].first, 0.0);
    EXPECT_NEAR(r.backflow[0].second, (5e-3 - 3 * hp) / k, 1e-14);
}

}  // namespace
}  // namespace velmora::study
