// The shear-rate and apparent-viscosity ranges of a solved film
// (study/shear_range.h): against the Newtonian closed form sampled densely
// along the blade, the power law's and Carreau–Yasuda's viscosity at the
// rates found, and the reference path within the error estimates, over
// drawn cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "study/gap.h"
#include "study/local_flow.h"
#include "study/rheology.h"
#include "study/shear_range.h"
#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;

// The largest |du/dy| of a cross-section of a Newtonian film, worked out by
// hand: u = U (1 - y/h) + G/(2 mu) (y^2 - y h) with G = 6 mu U/h^2 - 12 mu Q/h^3,
// so du/dy is -U/h - G h/(2 mu) on the web and -U/h + G h/(2 mu) on the blade.
double NewtonianSectionRate(double u, double q, double h) {
    const double g_over_mu = 6 * u / (h * h) - 12 * q / (h * h * h);
    return std::max(std::abs(-u / h - g_over_mu * h / 2), std::abs(-u / h + g_over_mu * h / 2));
}

struct Plane {
    double h0, h1, speed, inlet_pressure;
};

class NewtonianPlaneBlade : public ::testing::TestWithParam<Plane> {};

// Q of a plane blade from its two integrals I2 = L/(H0 H1) and
// I3 = L (H0 + H1) / (2 H0^2 H1^2): Q = (6 mu U I2 + p_in) / (12 mu I3);
// the range by 200 001 stations of the closed form.
TEST_P(NewtonianPlaneBlade, RangeMatchesTheClosedFormAlongTheBlade) {
    const Plane p = GetParam();
    Case c = DefaultCase();
    c.blade.exit_gap = p.h0, c.blade.inlet_gap = p.h1;
    c.process.speed = p.speed, c.process.inlet_pressure = p.inlet_pressure;
    const double l = c.blade.length, mu = c.liquid.viscosity;
    const double i2 = l / (p.h0 * p.h1), i3 = l * (p.h0 + p.h1) / (2 * p.h0 * p.h0 * p.h1 * p.h1);
    const double q = (6 * mu * p.speed * i2 + p.inlet_pressure) / (12 * mu * i3);
    const auto at = [&](double x) { return NewtonianSectionRate(p.speed, q, p.h1 + (p.h0 - p.h1) * x / l); };
    constexpr int n = 200000;
    double low = INFINITY, high = 0, low_x = 0;
    for (int i = 0; i <= n; ++i) {
        const double x = l * i / n, rate = at(x);
        if (rate < low) low = rate, low_x = x;
        high = std::max(high, rate);
    }
    // The lowest may be a kink (where the walls' rates cross): ternary
    // search between the neighbouring stations.
    double a = std::max(0.0, low_x - l / n), b = std::min(l, low_x + l / n);
    for (int k = 0; k < 200; ++k) {
        const double c1 = a + (b - a) / 3, c2 = b - (b - a) / 3;
        if (at(c1) < at(c2)) {
            b = c2;
        } else {
            a = c1;
        }
    }
    low = std::min(low, at(0.5 * (a + b)));
    const Result r = Solve(c);
    EXPECT_NEAR(r.max_shear_rate, high, 1e-10 * high);
    EXPECT_NEAR(r.min_shear_rate, low, 1e-10 * high);
    EXPECT_EQ(r.min_viscosity, mu);
    EXPECT_EQ(r.max_viscosity, mu);
    for (const double e : {r.errors.min_shear_rate, r.errors.max_shear_rate}) {
        EXPECT_GT(e, 0.0);
        EXPECT_LT(e, 1e-9 * high);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NewtonianPlaneBlade,
                         ::testing::Values(Plane{1e-3, 5e-3, 0.04, 0.0},     // the default: 24 .. 120 1/s
                                           Plane{1e-3, 5e-3, 0.04, 2000.0},  // a pond pushes
                                           Plane{50e-6, 200e-6, 2.0, 0.0},   // thin and fast
                                           Plane{1e-3, 1.2e-3, 0.1, 500.0},  // nearly parallel
                                           Plane{1e-3, 20e-3, 0.04, 0.0}));  // steep, wide backflow

// Other shapes, a turning table and a widening gap: the range against the
// rate of the hand formula at 100 001 stations of the case's own gap (each
// extreme refined by a ternary search between its neighbours), which finds
// the extremes without knowing where they can lie.
TEST(ShearRange, NewtonianShapesAgreeWithTheRateSampledAlongTheBlade) {
    struct Shape {
        GapShape shape;
        std::vector<double> table_h;
        double h1, pond;
    };
    const Shape shapes[] = {{GapShape::Exponential, {}, 5e-3, 0.0},
                            {GapShape::Exponential, {}, 1.3e-3, 3000.0},
                            {GapShape::Table, {5e-3, 3.4e-3, 2.2e-3, 1.4e-3, 1e-3}, 0.0, 0.0},
                            {GapShape::Table, {3e-3, 1.5e-3, 4e-3, 2e-3, 1e-3}, 0.0, 1000.0},  // turning
                            {GapShape::Plane, {}, 0.8e-3, 0.0}};                              // widening
    for (const Shape& k : shapes) {
        Case c = DefaultCase();
        c.blade.shape = k.shape;
        c.blade.inlet_gap = k.h1;
        c.process.inlet_pressure = k.pond;
        if (k.shape == GapShape::Table) {
            c.blade.table_h = k.table_h;
            for (std::size_t i = 0; i < k.table_h.size(); ++i) c.blade.table_x.push_back(0.01 * double(i));
        }
        const Result r = Solve(c);
        const Gap gap(c.blade, r.exit_gap, false);
        const double l = c.blade.length, u = c.process.speed;
        const auto at = [&](double x) { return NewtonianSectionRate(u, r.flow_rate, gap(std::clamp(x, 0.0, l))); };
        constexpr int n = 100000;
        double low = INFINITY, high = 0, low_x = 0, high_x = 0;
        for (int i = 0; i <= n; ++i) {
            const double x = l * i / n, rate = at(x);
            if (rate < low) low = rate, low_x = x;
            if (rate > high) high = rate, high_x = x;
        }
        for (const double sign : {1.0, -1.0}) {
            const double x0 = sign > 0 ? low_x : high_x;
            double a = std::max(0.0, x0 - l / n), b = std::min(l, x0 + l / n);
            for (int i = 0; i < 200; ++i) {
                const double c1 = a + (b - a) / 3, c2 = b - (b - a) / 3;
                if (sign * at(c1) < sign * at(c2)) b = c2;
                else a = c1;
            }
            if (sign > 0) low = std::min(low, at(0.5 * (a + b)));
            else high = std::max(high, at(0.5 * (a + b)));
        }
        EXPECT_NEAR(r.max_shear_rate, high, 1e-12 * high + r.errors.max_shear_rate) << int(k.shape);
        EXPECT_NEAR(r.min_shear_rate, low, 1e-12 * high + r.errors.min_shear_rate) << int(k.shape);
        EXPECT_LT(r.errors.min_shear_rate, 1e-9 * high);
    }
}

// The default case by hand: 120 1/s at the exit (|2U/H0 - 6Q/H0^2| with
// Q = U H0 H1/(H0 + H1)) and 24 1/s at the inlet and where h = 2 Hp.
TEST(ShearRange, DefaultCaseByHand) {
    const Result r = Solve(DefaultCase());
    EXPECT_NEAR(r.max_shear_rate, 120.0, 1e-9);
    EXPECT_NEAR(r.min_shear_rate, 24.0, 1e-6);
    const ShearRange s = ComputeShearRange(r);
    EXPECT_NEAR(s.max_rate_at, 0.04, 1e-12);
}

// The viscosity range is the flow curve at the two rates, in order: a
// thinning power law is thinnest where the rate is highest, a thickening
// one the other way round; Carreau–Yasuda likewise.
TEST(ShearRange, ViscosityIsTheFlowCurveAtTheRates) {
    for (const double n : {0.4, 1.6}) {
        Case c = DefaultCase();
        c.liquid.model = LiquidModel::PowerLaw;
        c.liquid.consistency = 20.0, c.liquid.index = n;
        const Result r = Solve(c);
        const double at_low = 20.0 * std::pow(r.min_shear_rate, n - 1), at_high = 20.0 * std::pow(r.max_shear_rate, n - 1);
        EXPECT_NEAR(r.min_viscosity, std::min(at_low, at_high), 1e-12 * at_low);
        EXPECT_NEAR(r.max_viscosity, std::max(at_low, at_high), 1e-12 * at_low);
        EXPECT_LT(r.min_shear_rate, r.max_shear_rate);
    }
    Case c = DefaultCase();
    c.liquid.model = LiquidModel::CarreauYasuda;
    c.liquid.zero_shear_viscosity = 50.0, c.liquid.infinite_shear_viscosity = 0.01;
    c.liquid.time_constant = 0.5, c.liquid.a = 2.0, c.liquid.index = 0.4;
    const Result r = Solve(c);
    const Rheology flow(c.liquid);
    EXPECT_DOUBLE_EQ(r.max_viscosity, flow.Viscosity(r.min_shear_rate));
    EXPECT_DOUBLE_EQ(r.min_viscosity, flow.Viscosity(r.max_shear_rate));
    EXPECT_LT(r.min_viscosity, r.max_viscosity);
    EXPECT_LT(r.max_viscosity, 50.0);
}

// Drawn cases (fixed seed) of every liquid, gap mode and load mode: each
// range is ordered, finite and positive, and the ordinary path's figures
// lie within their error estimates of the reference path's.
TEST(ShearRange, DrawnCasesAgreeWithTheReferencePath) {
    std::mt19937_64 rng(20261220);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    int checked = 0;
    for (int k = 0; k < 24; ++k) {
        Case c = DefaultCase();
        c.blade.exit_gap = logUniform(50e-6, 2e-3);
        c.blade.inlet_gap = c.blade.exit_gap * logUniform(1.05, 6.0);
        c.process.speed = logUniform(0.01, 5.0);
        c.process.inlet_pressure = k % 3 == 0 ? uniform(0.0, 5000.0) : 0.0;
        switch (k % 3) {
        case 0: c.liquid.viscosity = logUniform(0.01, 100.0); break;
        case 1:
            c.liquid.model = LiquidModel::PowerLaw;
            c.liquid.consistency = logUniform(0.1, 50.0), c.liquid.index = uniform(0.3, 1.5);
            break;
        default:
            c.liquid.model = LiquidModel::CarreauYasuda;
            c.liquid.zero_shear_viscosity = logUniform(0.1, 50.0);
            c.liquid.infinite_shear_viscosity = c.liquid.zero_shear_viscosity * 1e-3;
            c.liquid.time_constant = logUniform(1e-3, 1.0), c.liquid.a = uniform(0.5, 2.5);
            c.liquid.index = uniform(0.3, 0.9);
            break;
        }
        if (k % 4 == 3) {
            // Load mode: the load this gap gives, so that H0 is solved back.
            const Result at_gap = Solve(c);
            c.process.mode = Mode::Load;
            c.process.load = at_gap.load;
        }
        Result r, ref;
        try {
            r = Solve(c);
            ref = Solve(c, {.reference = true});
        } catch (const StudyError& e) {
            ADD_FAILURE() << "case " << k << ": " << e.what();
            continue;
        }
        ++checked;
        const std::pair<double, double> figures[] = {
            {r.min_shear_rate - ref.min_shear_rate, r.errors.min_shear_rate + ref.errors.min_shear_rate},
            {r.max_shear_rate - ref.max_shear_rate, r.errors.max_shear_rate + ref.errors.max_shear_rate},
            {r.min_viscosity - ref.min_viscosity, r.errors.min_viscosity + ref.errors.min_viscosity},
            {r.max_viscosity - ref.max_viscosity, r.errors.max_viscosity + ref.errors.max_viscosity}};
        for (const auto& [difference, error] : figures) EXPECT_LE(std::abs(difference), error) << "case " << k;
        EXPECT_TRUE(std::isfinite(r.max_shear_rate) && std::isfinite(r.max_viscosity)) << k;
        EXPECT_GT(r.min_shear_rate, 0.0) << k;
        EXPECT_LE(r.min_shear_rate, r.max_shear_rate) << k;
        EXPECT_LE(r.min_viscosity, r.max_viscosity) << k;
        EXPECT_GT(r.min_viscosity, 0.0) << k;
    }
    EXPECT_EQ(checked, 24);
}

}  // namespace
}  // namespace velmora::study

namespace velmora::study {
namespace {

// The searches against an independent sampling: for drawn power-law and
// Carreau-Yasuda cases (fixed seed), the cross-sections' largest rate from
// the local law solved at 5 001 stations (2 001 for the later shapes), each extreme
// refined by a ternary search between its neighbours. The range found lies
// within its error estimates (and the sampling's own last digits) of them.
// Plane blades first, then exponential gaps and gap tables, some with a
// narrowest gap inside the blade (where the walls' stresses cross twice).
TEST(ShearRange, NonNewtonianExtremesAgreeWithDenseSampling) {
    std::mt19937_64 rng(20261221);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    for (int k = 0; k < 24; ++k) {
        Case c = DefaultCase();
        c.blade.exit_gap = logUniform(20e-6, 1e-3);
        c.blade.inlet_gap = c.blade.exit_gap * logUniform(1.05, 8.0);
        if (k >= 12 && k % 2 == 0) {
            c.blade.shape = GapShape::Exponential;
        } else if (k >= 12) {
            c.blade.shape = GapShape::Table;
            const double h0 = c.blade.exit_gap, h1 = c.blade.inlet_gap, dip = k % 4 == 1 ? uniform(0.5, 0.9) : 1.0;
            for (int i = 0; i <= 4; ++i) {
                const double s = i / 4.0;
                c.blade.table_x.push_back(c.blade.length * s);
                c.blade.table_h.push_back(i == 3 ? h0 * dip : h0 + (h1 - h0) * (1 - s) * (1 - s));
            }
        }
        c.process.speed = logUniform(0.01, 10.0);
        c.process.inlet_pressure = k % 3 == 0 ? uniform(0.0, 20000.0) : 0.0;
        if (k % 2 == 0) {
            c.liquid.model = LiquidModel::PowerLaw;
            c.liquid.consistency = logUniform(0.1, 50.0), c.liquid.index = uniform(0.2, 2.0);
        } else {
            c.liquid.model = LiquidModel::CarreauYasuda;
            c.liquid.zero_shear_viscosity = logUniform(0.1, 50.0);
            c.liquid.infinite_shear_viscosity = c.liquid.zero_shear_viscosity * 1e-3;
            c.liquid.time_constant = logUniform(1e-3, 1.0), c.liquid.a = uniform(0.5, 2.5);
            c.liquid.index = uniform(0.3, 0.9);
        }
        const Result r = Solve(c);
        const Gap gap(c.blade, r.exit_gap, false);
        const Rheology rheology(c.liquid);
        const LocalFlowLaw law(rheology, c.process.speed, false);
        // The rates' own error: what the search leaves, not the flow rate's.
        EXPECT_LT(r.errors.min_shear_rate, 1e-6 * r.min_shear_rate) << "case " << k;
        const auto at = [&](double x) {
            const LocalFlow s = law.Invert(r.flow_rate, gap(x));
            double rate = 0, slope = 0;
            rheology.Rate(std::max(std::abs(s.tau_web), std::abs(s.tau_blade)), rate, slope);
            return std::abs(rate);
        };
        const double l = gap.Length();
        const int n = k < 12 ? 5000 : 2000;
        std::vector<double> v(n + 1);
        for (int i = 0; i <= n; ++i) v[i] = at(l * i / n);
        const auto refined = [&](double sign) {
            int best = 0;
            for (int i = 1; i <= n; ++i)
                if (sign * v[i] < sign * v[best]) best = i;
            double a = l * std::max(0, best - 1) / n, b = l * std::min(n, best + 1) / n;
            for (int it = 0; it < 100; ++it) {
                const double c1 = a + (b - a) / 3, c2 = b - (b - a) / 3;
                if (sign * at(c1) < sign * at(c2)) b = c2;
                else a = c1;
            }
            return std::min(sign * v[best], sign * at(0.5 * (a + b))) * sign;
        };
        const double low = refined(+1.0), high = refined(-1.0);
        EXPECT_NEAR(r.min_shear_rate, low, r.errors.min_shear_rate + 1e-12 * low) << "case " << k;
        EXPECT_NEAR(r.max_shear_rate, high, r.errors.max_shear_rate + 1e-12 * high) << "case " << k;
    }
}

}  // namespace
}  // namespace velmora::study
