// The closed-form pressure the front ends draw beside the engine's, checked
// against the published peak of the plane blade, a Simpson quadrature of
// the Reynolds equation, and the engine's own profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "study/closed_form.h"
#include "study/study.h"

namespace velmora::study {
namespace {

Case Newtonian(GapShape shape, double h0, double h1, double pIn) {
    Case c;
    c.blade.shape = shape;
    c.blade.length = 0.04;
    c.blade.exit_gap = h0;
    c.blade.inlet_gap = h1;
    c.liquid.viscosity = 5;
    c.process.speed = 0.4;
    c.process.inlet_pressure = pIn;
    return c;
}

TEST(ClosedFormPressure, PlaneBladePeakIsThePublishedOne) {
    // Pmax = 6 mu U L (a - 1) / (4 H0^2 a (a + 1)) at the x where h = 2 Hp, Hp = H0 H1 / (H0 + H1).
    const double h0 = 1e-4, h1 = 5e-4, a = h1 / h0;
    const Case c = Newtonian(GapShape::Plane, h0, h1, 0);
    const double hp = h0 * h1 / (h0 + h1);
    const double x = (h1 - 2 * hp) / (h1 - h0) * c.blade.length;
    const double pmax = 6 * 5 * 0.4 * 0.04 * (a - 1) / (4 * h0 * h0 * a * (a + 1));
    const auto p = ClosedFormPressure(c, {0, x, c.blade.length});
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)[0], 0);
    EXPECT_NEAR((*p)[1], pmax, 1e-12 * pmax);
    EXPECT_NEAR((*p)[2], 0, 1e-9 * pmax);
}

// p(x) from dp/dx = 6 mu U / h^2 - 12 mu Q / h^3 by composite Simpson, with
// Q chosen so that p(L) = 0 (the pressure is linear in Q).
double SimpsonPressure(const std::function<double(double)>& h, const Case& c, double x) {
    const auto integral = [&](int k, double to) {
        const int n = 20000;
        double sum = 0;
        for (int i = 0; i <= n; ++i) {
            const double w = i == 0 || i == n ? 1 : i % 2 ? 4 : 2;
            sum += w * std::pow(h(to * i / n), -k);
        }
        return sum * to / (3 * n);
    };
    const double mu = c.liquid.viscosity, u = c.process.speed, length = c.blade.length;
    const double q = (c.process.inlet_pressure + 6 * mu * u * integral(2, length)) / (12 * mu * integral(3, length));
    return c.process.inlet_pressure + 6 * mu * u * integral(2, x) - 12 * mu * q * integral(3, x);
}

TEST(ClosedFormPressure, AgreesWithQuadratureForEachShape) {
    struct Row {
        GapShape shape;
        double h0, h1, pIn;
    };
    for (const Row& row : {Row{GapShape::Plane, 1e-4, 5e-4, 0}, Row{GapShape::Plane, 1e-4, 5e-4, 3000},
                           Row{GapShape::Plane, 2e-4, 2e-4, 500}, Row{GapShape::Exponential, 1e-4, 5e-4, 0},
                           Row{GapShape::Exponential, 5e-5, 1e-3, 2000}, Row{GapShape::Exponential, 1e-4, 1e-4, 100}}) {
        const Case c = Newtonian(row.shape, row.h0, row.h1, row.pIn);
        const double length = c.blade.length;
        const std::function<double(double)> h = row.shape == GapShape::Plane
            ? std::function<double(double)>([&](double x) { return row.h1 + (row.h0 - row.h1) * x / length; })
            : std::function<double(double)>([&](double x) { return row.h0 * std::pow(row.h1 / row.h0, 1 - x / length); });
        const std::vector<double> x{0, 0.25 * length, 0.5 * length, 0.9 * length, length};
        const auto p = ClosedFormPressure(c, x);
        ASSERT_TRUE(p);
        double scale = 1;
        for (double at : x) scale = std::max(scale, std::abs(SimpsonPressure(h, c, at)));
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR((*p)[i], SimpsonPressure(h, c, x[i]), 1e-9 * scale)
                << int(row.shape) << " h0 " << row.h0 << " pIn " << row.pIn << " x " << x[i];
        }
    }
}

TEST(ClosedFormPressure, MatchesTheEnginesProfile) {
    for (const GapShape shape : {GapShape::Plane, GapShape::Exponential}) {
        const Result r = Solve(Newtonian(shape, 1e-4, 5e-4, 1500));
        const Profiles profiles = ComputeProfiles(r, 41, 3);
        const auto p = ClosedFormPressure(r.inputs, profiles.x);
        ASSERT_TRUE(p);
        for (std::size_t i = 0; i < p->size(); ++i) {
            EXPECT_NEAR((*p)[i], profiles.p[i], 1e-8 * r.max_pressure) << int(shape) << " at " << profiles.x[i];
        }
    }
}

TEST(ClosedFormPressure, NoneForOtherLiquidsShapesOrGaps) {
    Case c = Newtonian(GapShape::Plane, 1e-4, 5e-4, 0);
    c.liquid.model = LiquidModel::PowerLaw;
    EXPECT_FALSE(ClosedFormPressure(c, {0}));
    c = Newtonian(GapShape::Table, 1e-4, 5e-4, 0);
    EXPECT_FALSE(ClosedFormPressure(c, {0}));
    c = Newtonian(GapShape::Plane, 0, 5e-4, 0);
    EXPECT_FALSE(ClosedFormPressure(c, {0}));
    // The angle gives the inlet gap: H1 = H0 + L tan(theta).
    c = Newtonian(GapShape::Plane, 1e-4, 9, 0);
    c.blade.angle = std::atan(4e-4 / 0.04);
    const auto byAngle = ClosedFormPressure(c, {0.02});
    const auto byGap = ClosedFormPressure(Newtonian(GapShape::Plane, 1e-4, 5e-4, 0), {0.02});
    ASSERT_TRUE(byAngle && byGap);
    EXPECT_NEAR((*byAngle)[0], (*byGap)[0], 1e-12 * (*byGap)[0]);
}

}  // namespace
}  // namespace velmora::study
