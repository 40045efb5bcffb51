// The Carreau-Yasuda fast path: the tabulated flow-curve integrals against
// integrals over the stress and a closed form, and the local flow law and
// whole films solved with the table against the same solved by integrating
// across the gap at every station (LocalFlowLaw and Film with tabulated = false).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "study/film.h"
#include "study/flow_curve_table.h"
#include "study/gap.h"
#include "study/gauss_kronrod.h"
#include "study/local_flow.h"
#include "study/rheology.h"
#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::Relative;

struct Fluid {
    double eta0, etainf, lambda, n, a;
};

Liquid Make(const Fluid& f) {
    Liquid l;
    l.model = LiquidModel::CarreauYasuda;
    l.zero_shear_viscosity = f.eta0;
    l.infinite_shear_viscosity = f.etainf;
    l.time_constant = f.lambda;
    l.index = f.n;
    l.a = f.a;
    return l;
}

// Coating colours and awkward flow curves: strong thinning (n = 0.2),
// a second plateau, a = 1, a = 3.5 (not an integer), thickening liquids;
// a sharp turn (n = 0.2, a = 3.3) and a thickening curve with a small
// exponent (n = 2, a = 0.3), whose pieces converge only when split.
const std::vector<Fluid> kFluids = {
    {50, 0.05, 0.02, 0.5, 2}, {20, 0, 0.5, 0.3, 2},      {20, 0.05, 10, 0.2, 2},
    {5, 0.1, 1, 0.8, 1},      {5, 0.01, 0.1, 0.6, 3.5},  {2, 0, 1, 1.5, 2},
    {1, 0, 1, 0.2, 3.3},      {72, 0.028, 1e-5, 1.72, 0.3}, {1, 0, 1, 2, 0.3},
};

// The stresses a test asks for, sigma 1e-6 .. 1e6, and beyond.
constexpr double kEverywhere = 1e300;

bool IntegerExponent(const Fluid& f) { return f.a == std::floor(f.a); }

// F1 and F2 by adaptive quadrature over the stress, s = tau w, with the rate
// from the flow curve's own inversion at every node, split where the curve
// turns (s = sigma = eta0/lambda): a sharp turn inside one rule's interval
// fools its error estimate.
void OverTheStress(const Rheology& rh, double sigma, double tau, double& f1, double& f2) {
    auto integrand = [&](double w, double* out) {
        double rate, slope;
        rh.Rate(tau * w, rate, slope);
        out[0] = tau * rate;
        out[1] = tau * tau * w * rate;
    };
    const double turn = sigma / std::abs(tau);
    f1 = f2 = 0.0;
    for (auto [a, b] : {std::pair{0.0, std::fmin(turn, 1.0)}, std::pair{std::fmin(turn, 1.0), 1.0}}) {
        if (!(b > a)) continue;
        const auto r = IntegrateAdaptive<2>(integrand, a, b, 1e-14, 0.0);
        f1 += r.value[0];
        f2 += r.value[1];
    }
}

TEST(FlowCurveTable, IntegralsAgreeWithQuadratureOverTheStressToATrillionth) {
    for (const Fluid& fl : kFluids) {
        const Liquid l = Make(fl);
        const Rheology rh(l);
        FlowCurveTable table(rh);
        const double sigma = fl.eta0 / fl.lambda;
        // Nothing is built until asked for: the table refuses, then covers.
        double rate0, f10, f20;
        EXPECT_FALSE(table.At(sigma, rate0, f10, f20));
        table.Cover(sigma);
        EXPECT_GE(table.Reach(), sigma);
        EXPECT_LT(table.Reach(), 2.0 * sigma);
        EXPECT_FALSE(table.At(3.0 * sigma, rate0, f10, f20));
        table.Cover(kEverywhere);
        int refused = 0;
        for (double e = -6; e <= 6; e += 0.5) {
            for (double sign : {1.0, -1.0}) {
                const double tau = sign * sigma * std::pow(10.0, e);
                double rate, f1, f2;
                if (!table.At(tau, rate, f1, f2)) {
                    ++refused;
                    continue;
                }
                double want_rate, slope, want_f1, want_f2;
                rh.Rate(tau, want_rate, slope);
                OverTheStress(rh, sigma, tau, want_f1, want_f2);
                EXPECT_NEAR(Relative(rate, want_rate), 0, 1e-13) << fl.n << " " << fl.a << " " << tau;
                EXPECT_NEAR(Relative(f1, want_f1), 0, 1e-12) << fl.n << " " << fl.a << " " << tau;
                EXPECT_NEAR(Relative(f2, want_f2), 0, 1e-12) << fl.n << " " << fl.a << " " << tau;
            }
        }
        // An integer a gives a flow curve smooth in |tau|; otherwise it is
        // smooth in |tau|^a, in which the table's first piece runs: either
        // way the table covers every stress, to the accuracy checked above.
        EXPECT_EQ(refused, 0) << fl.a << (IntegerExponent(fl) ? " (integer)" : "");
    }
}

TEST(FlowCurveTable, FirstIntegralMatchesItsClosedFormWithoutASecondPlateau) {
    // a = 2, eta_inf = 0: tau = eta0 g (1 + (lambda g)^2)^p with p = (n - 1)/2, so
    // F1 = g tau - integral of tau dg = g tau - eta0 ((1 + (lambda g)^2)^(p+1) - 1) / (2 lambda^2 (p + 1)).
    const Fluid fl{20, 0, 0.5, 0.3, 2};
    const Rheology rh(Make(fl));
    FlowCurveTable table(rh);
    table.Cover(kEverywhere);
    const double p = 0.5 * (fl.n - 1.0);
    for (double g : {1e-4, 0.1, 1.0, 3.0, 30.0, 1e3, 1e5}) {
        const double x = 1.0 + fl.lambda * fl.lambda * g * g;
        const double tau = fl.eta0 * g * std::pow(x, p);
        const double want = g * tau - fl.eta0 * std::expm1((p + 1.0) * std::log1p(fl.lambda * fl.lambda * g * g)) /
                                          (2.0 * fl.lambda * fl.lambda * (p + 1.0));
        double rate, f1, f2;
        ASSERT_TRUE(table.At(tau, rate, f1, f2)) << g;
        EXPECT_NEAR(Relative(rate, g), 0, 1e-13) << g;
        EXPECT_NEAR(Relative(f1, want), 0, 1e-12) << g;
    }
}

TEST(FlowCurveTable, LocalFlowLawAgreesWithIntegrationAcrossTheGap) {
    const double u = 0.04;
    for (const Fluid& fl : kFluids) {
        const Liquid l = Make(fl);
        const Rheology rh(l);
        LocalFlowLaw fast(rh, u);
        const LocalFlowLaw plain(rh, u, false);
        fast.Cover(kEverywhere);
        for (double h : {1e-4, 1e-3, 5e-3}) {
            // Backflow at the blade (r < 1/3 or so), pure drag (1/2), backflow
            // at the web (r > 2/3), and a flow rate against the web's direction.
            for (double r : {-0.3, 0.1, 0.3, 0.45, 0.5, 0.55, 0.7, 0.9, 1.5}) {
                const double q = r * u * h;
                const LocalFlow a = fast.Invert(q, h), b = plain.Invert(q, h);
                const double stress = std::fmax(std::abs(b.tau_web), std::abs(b.tau_blade));
                EXPECT_NEAR(a.gradient * h, b.gradient * h, 1e-10 * stress) << fl.a << " " << h << " " << r;
                EXPECT_NEAR(a.tau_web, b.tau_web, 1e-10 * stress) << fl.a << " " << h << " " << r;
                EXPECT_NEAR(a.tau_blade, b.tau_blade, 1e-10 * stress) << fl.a << " " << h << " " << r;
                EXPECT_NEAR(Relative(a.dgradient_dq, b.dgradient_dq), 0, 1e-8) << fl.a << " " << h << " " << r;
                EXPECT_NEAR(Relative(fast.FlowRate(b.gradient, h), q), 0, 1e-10) << fl.a << " " << h << " " << r;
            }
            for (auto wall : {LocalFlowLaw::Wall::Web, LocalFlowLaw::Wall::Blade})
                EXPECT_NEAR(Relative(fast.ReversalFlowRate(h, wall), plain.ReversalFlowRate(h, wall)), 0, 1e-10)
                    << fl.a << " " << h;
        }
    }
}

TEST(FlowCurveTable, FilmsAgreeWithIntegrationAcrossTheGap) {
    struct FilmCase {
        GapShape shape;
        Fluid fluid;
        double inlet_pressure;
    };
    const FilmCase cases[] = {
        {GapShape::Plane, {50, 0.05, 0.02, 0.5, 2}, 0},
        {GapShape::Exponential, {20, 0.05, 10, 0.2, 2}, 0},
        {GapShape::Table, {5, 0.1, 1, 0.8, 1}, 2000},
        {GapShape::Plane, {5, 0.01, 0.1, 0.6, 3.5}, 0},
    };
    for (const FilmCase& fc : cases) {
        Case c = testing::DefaultCase();
        c.blade.shape = fc.shape;
        if (fc.shape == GapShape::Table) {
            c.blade.table_x = {0.0, 0.01, 0.02, 0.03, 0.04};
            c.blade.table_h = {5e-3, 3.4e-3, 2.2e-3, 1.4e-3, 1e-3};
        }
        const Liquid l = Make(fc.fluid);
        const Gap gap(c.blade, c.blade.exit_gap, false);
        Film fast_film(gap, l, c.process.speed, fc.inlet_pressure);
        Film plain_film(gap, l, c.process.speed, fc.inlet_pressure, false);
        const FilmSolution a = fast_film.Solve(), b = plain_film.Solve();
        auto same = [&](const Estimate& x, const Estimate& y, const char* what) {
            EXPECT_NEAR(Relative(x.value, y.value), 0, 1e-10) << what << " " << int(fc.shape);
            EXPECT_LE(x.error, 1e-10 * std::abs(x.value)) << what << " " << int(fc.shape);
        };
        same(a.flow_rate, b.flow_rate, "flow rate");
        same(a.load, b.load, "load");
        same(a.centre_of_pressure, b.centre_of_pressure, "centre of pressure");
        same(a.max_pressure, b.max_pressure, "max pressure");
        same(a.web_shear_force, b.web_shear_force, "web shear");
        same(a.blade_shear_force, b.blade_shear_force, "blade shear");
        EXPECT_NEAR(a.max_pressure_at, b.max_pressure_at, 1e-9 * gap.Length()) << int(fc.shape);
        ASSERT_EQ(a.backflow.size(), b.backflow.size()) << int(fc.shape);
        for (std::size_t i = 0; i < a.backflow.size(); ++i) {
            EXPECT_NEAR(a.backflow[i].first, b.backflow[i].first, 1e-9 * gap.Length());
            EXPECT_NEAR(a.backflow[i].second, b.backflow[i].second, 1e-9 * gap.Length());
        }
    }
}

}  // namespace
}  // namespace velmora::study

namespace velmora::study {
namespace {

// The local flow law where the stress changes little across the gap (the
// moments by Gauss-Legendre rules, fewer nodes the less it changes): each
// state, tabulated or not, checked against the velocity integrated across
// the gap adaptively (LocalFlowLaw::Velocity), which must vanish at the
// blade and carry the flow rate. Liquids drawn over the whole envelope;
// flow rates near pure drag, so that d/t0 spans 0 to 1/4.
TEST(FlowCurveTable, StatesOfSmallStressChangeCarryTheirFlowRate) {
    std::mt19937_64 rng(20261222);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    int bands[4] = {0, 0, 0, 0};  // |d/t0| up to 0.06, 0.12, 0.25, beyond
    double worst = 0.0;
    for (int k = 0; k < 400; ++k) {
        const Fluid fl{logUniform(1e-3, 1e3), 0.0, logUniform(1e-5, 10.0), uniform(0.2, 2.0),
                       k % 3 == 0 ? 2.0 : uniform(0.3, 5.0)};
        Fluid f = fl;
        f.etainf = fl.eta0 / logUniform(1.0, 1e5);
        const Rheology rh(Make(f));
        const double u = logUniform(1e-3, 30.0), h = logUniform(1e-5, 1e-2);
        LocalFlowLaw fast(rh, u);
        const LocalFlowLaw plain(rh, u, false);
        fast.Cover(kEverywhere);
        const double q = (0.5 + (k % 2 ? uniform(-0.05, 0.05) : uniform(-0.2, 0.2))) * u * h;
        for (const LocalFlowLaw* law : {static_cast<const LocalFlowLaw*>(&fast), &plain}) {
            const LocalFlow s = law->Invert(q, h);
            const double e = std::abs(s.gradient * h / s.tau_web);
            ++bands[e <= 0.06 ? 0 : e <= 0.12 ? 1 : e < 0.25 ? 2 : 3];
            double wall = 0, psi = 0;
            law->Velocity(s, h, 1.0, wall, psi);
            EXPECT_NEAR(wall / u, 0.0, 1e-13) << k << " " << e;
            EXPECT_NEAR(Relative(psi, q), 0.0, 1e-13) << k << " " << e;
            worst = std::fmax(worst, std::fmax(std::abs(wall / u), std::abs(Relative(psi, q))));
        }
    }
    std::printf("largest miss %.3g; |d/t0| bands %d %d %d %d\n", worst, bands[0], bands[1], bands[2], bands[3]);
    for (int b = 0; b < 3; ++b) EXPECT_GT(bands[b], 0) << "no state with |d/t0| in band " << b;
}

}  // namespace
}  // namespace velmora::study
