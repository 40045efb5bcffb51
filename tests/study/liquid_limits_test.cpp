// The non-Newtonian liquids in their Newtonian limits, and the local flow law
// against its closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "study/local_flow.h"
#include "study/rheology.h"
#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;
using testing::Relative;

Case WithShape(GapShape shape, double pin) {
    Case c = DefaultCase();
    c.blade.shape = shape;
    c.process.inlet_pressure = pin;
    if (shape == GapShape::Table) {
        // A curved blade: h = H0 + (H1 - H0)(1 - x/L)^2 at nine points.
        for (int i = 0; i <= 8; ++i) {
            const double s = i / 8.0;
            c.blade.table_x.push_back(i == 8 ? 0.04 : 0.04 * s);
            c.blade.table_h.push_back(1e-3 + 4e-3 * (1 - s) * (1 - s));
        }
    }
    return c;
}

struct LimitCase {
    GapShape shape;
    double pin;
};

class NewtonianLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(NewtonianLimit, PowerLawOfIndexOneAndCarreauYasudaWithoutThinning) {
    const Case newtonian = WithShape(GetParam().shape, GetParam().pin);
    Case power = newtonian;
    power.liquid.model = LiquidModel::PowerLaw;
    power.liquid.consistency = 50.0;
    power.liquid.index = 1.0;
    Case carreau = newtonian;
    carreau.liquid.model = LiquidModel::CarreauYasuda;
    carreau.liquid.zero_shear_viscosity = 50.0;
    carreau.liquid.infinite_shear_viscosity = 50.0;
    carreau.liquid.time_constant = 2.0;
    carreau.liquid.index = 0.4;
    const Result n = Solve(newtonian);
    for (const Case& c : {power, carreau}) {
        const Result r = Solve(c);
        EXPECT_NEAR(Relative(r.flow_rate, n.flow_rate), 0, 1e-10);
        EXPECT_NEAR(Relative(r.load, n.load), 0, 1e-10);
        EXPECT_NEAR(Relative(r.centre_of_pressure, n.centre_of_pressure), 0, 1e-10);
        EXPECT_NEAR(Relative(r.max_pressure, n.max_pressure), 0, 1e-10);
        EXPECT_NEAR(Relative(r.web_shear_force, n.web_shear_force), 0, 1e-10);
        EXPECT_NEAR(Relative(r.blade_shear_force, n.blade_shear_force), 0, 1e-10);
        ASSERT_EQ(r.backflow.size(), n.backflow.size());
        for (std::size_t k = 0; k < r.backflow.size(); ++k) {
            EXPECT_NEAR(r.backflow[k].first, n.backflow[k].first, 1e-10 * 0.04);
            EXPECT_NEAR(r.backflow[k].second, n.backflow[k].second, 1e-10 * 0.04);
        }
        EXPECT_LT(r.error_estimate, 1e-10);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, NewtonianLimit,
                         ::testing::Values(LimitCase{GapShape::Plane, 0}, LimitCase{GapShape::Exponential, 0},
                                           LimitCase{GapShape::Table, 0}, LimitCase{GapShape::Plane, 2500},
                                           LimitCase{GapShape::Exponential, 2500}));

Liquid PowerLaw(double k, double n) {
    Liquid l;
    l.model = LiquidModel::PowerLaw;
    l.consistency = k;
    l.index = n;
    return l;
}

Liquid Carreau(double lambda, double n, double a) {
    Liquid l;
    l.model = LiquidModel::CarreauYasuda;
    l.zero_shear_viscosity = 20.0;
    l.infinite_shear_viscosity = 0.05;
    l.time_constant = lambda;
    l.index = n;
    l.a = a;
    return l;
}

TEST(LocalFlowLaw, PureDragCarriesHalfTheWebSpeedForEveryLiquid) {
    // G = 0: the stress is uniform, so is the shear rate: u is linear, q = U h / 2.
    const double u = 0.7, h = 3e-4;
    for (const Liquid& l : {PowerLaw(3.0, 0.2), PowerLaw(3.0, 0.6), PowerLaw(3.0, 1.0), PowerLaw(3.0, 2.0),
                            Carreau(0.5, 0.3, 2.0), Carreau(10.0, 0.5, 0.7)}) {
        const Rheology rh(l);
        // Across the gap, and from the flow curve table where it is built.
        for (bool covered : {false, true}) {
            LocalFlowLaw law(rh, u);
            if (covered) law.Cover(1e300);
            EXPECT_NEAR(Relative(law.FlowRate(0.0, h), 0.5 * u * h), 0, 1e-13) << l.index;
            EXPECT_NEAR(law.Invert(0.5 * u * h, h).gradient, 0.0, 1e-9 * u / h * rh.Viscosity(u / h) / h)
                << l.index;
        }
    }
}

TEST(LocalFlowLaw, PurePressureFlowOfAPowerLawLiquid) {
    // U = 0: symmetric flow, q = -sign(G) 2 (|G|/K)^(1/n) (h/2)^(1/n + 2) / (1/n + 2).
    const double h = 2e-4, k = 4.0;
    for (double n : {0.2, 0.5, 1.0, 1.5, 2.0}) {
        const Rheology rh(PowerLaw(k, n));
        const LocalFlowLaw law(rh, 0.0);
        const double m = 1.0 / n;
        for (double g : {-3e6, 1e5, 4e7}) {
            const double expected =
                -std::copysign(2.0 * std::pow(std::abs(g) / k, m) * std::pow(h / 2, m + 2) / (m + 2), g);
            EXPECT_NEAR(Relative(law.FlowRate(g, h), expected), 0, 1e-12) << n << " " << g;
            EXPECT_NEAR(Relative(law.Invert(expected, h).gradient, g), 0, 1e-11) << n << " " << g;
        }
    }
}

TEST(LocalFlowLaw, InvertAndFlowRateAreInverses) {
    const double u = 0.4, h = 1e-4;
    for (const Liquid& l : {PowerLaw(2.0, 0.35), PowerLaw(2.0, 1.7), Carreau(0.05, 0.4, 2.0), Carreau(1.0, 0.6, 1.3)}) {
        const Rheology rh(l);
        for (bool covered : {false, true}) {
            LocalFlowLaw law(rh, u);
            if (covered) law.Cover(1e300);
            // From strong backflow to a film thicker than the gap.
            for (double r : {0.05, 0.3, 0.5, 0.7, 0.95, 1.3}) {
                const LocalFlow s = law.Invert(r * u * h, h);
                EXPECT_NEAR(Relative(law.FlowRate(s.gradient, h), r * u * h), 0, 1e-12)
                    << l.index << " " << r << " " << covered;
                // The gradient rises as the flow rate falls.
                EXPECT_LT(s.dgradient_dq, 0.0);
            }
        }
    }
}

TEST(LocalFlowLaw, PowerLawWithoutAStressReversalMeetsItsWalls) {
    // Near pure drag the stress keeps its sign across the gap (|G h| well
    // below |tau_web|), where the moments come from series in G h / tau_web:
    // the state found must give u(h) = 0 and the flow rate q when the
    // velocity is integrated across the gap by quadrature of the flow curve.
    const double u = 0.9, h = 3e-4;
    for (double n : {0.2, 0.5, 0.8, 1.5, 2.0}) {
        const Rheology rh(PowerLaw(2.5, n));
        const LocalFlowLaw law(rh, u);
        for (double r : {0.495, 0.499, 0.4999, 0.5001, 0.501, 0.505}) {
            const double q = r * u * h;
            const LocalFlow s = law.Invert(q, h);
            ASSERT_LT(std::abs(s.gradient * h), 0.25 * std::abs(s.tau_web)) << n << " " << r;
            double wall_speed, flow;
            law.Velocity(s, h, 1.0, wall_speed, flow);
            EXPECT_NEAR(wall_speed / u, 0.0, 1e-11) << n << " " << r;
            EXPECT_NEAR(Relative(flow, q), 0.0, 1e-11) << n << " " << r;
            // The slope in q against a difference of two solves.
            const double dq = 1e-6 * q;
            const double slope = (law.Invert(q + dq, h).gradient - law.Invert(q - dq, h).gradient) / (2 * dq);
            EXPECT_NEAR(Relative(s.dgradient_dq, slope), 0.0, 1e-6) << n << " " << r;
        }
    }
}

TEST(CarreauYasuda, ShearRateInvertsTheFlowCurve) {
    for (const Liquid& l : {Carreau(0.01, 0.5, 2.0), Carreau(10.0, 0.2, 2.0), Carreau(1.0, 1.8, 0.5)}) {
        const Rheology rh(l);
        for (double tau : {-1e5, -3.0, 1e-6, 0.5, 20.0, 1e3, 1e7}) {
            double rate, slope;
            rh.Rate(tau, rate, slope);
            EXPECT_NEAR(Relative(rate * rh.Viscosity(std::abs(rate)), tau), 0, 2e-15) << tau;
        }
    }
}

}  // namespace
}  // namespace velmora::study
