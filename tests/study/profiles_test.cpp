// Pressure, velocity and stream function of a solved Newtonian case against
// the closed forms of the plane blade.
#include <gtest/gtest.h>

#include <cmath>

#include "study_cases.h"

namespace velmora::study {
namespace {

TEST(Profiles, NewtonianPlaneBlade) {
    const Result r = Solve(testing::DefaultCase());
    const Profiles p = ComputeProfiles(r, 41, 11);
    ASSERT_EQ(p.x.size(), 41u);
    ASSERT_EQ(p.y_fraction.size(), 11u);
    const double L = 0.04, H0 = 1e-3, H1 = 5e-3, U = 0.04, mu = 50, k = (H1 - H0) / L;
    const double q = r.flow_rate;
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        const double h = H1 - k * p.x[i];
        EXPECT_NEAR(p.h[i], h, 1e-18);
        // p = (6 mu U/k)(h - H0)(H1 - h)/(h^2 (H0 + H1)) for p_in = 0.
        const double pe = 6 * mu * U / k * (h - H0) * (H1 - h) / (h * h * (H0 + H1));
        EXPECT_NEAR(p.p[i], pe, 1e-10 * 16000);
        const double g = 6 * mu * U / (h * h) - 12 * mu * q / (h * h * h);
        for (std::size_t j = 0; j < p.y_fraction.size(); ++j) {
            const double s = p.y_fraction[j], y = s * h;
            // u = U (1 - y/h) + G/(2 mu) (y^2 - y h); psi = integral of u from the web.
            const double u = U * (1 - s) + g / (2 * mu) * (y * y - y * h);
            const double psi = U * (y - y * y / (2 * h)) + g / (2 * mu) * (y * y * y / 3 - y * y * h / 2);
            EXPECT_NEAR(p.u[i][j], u, 1e-12 * U);
            EXPECT_NEAR(p.psi[i][j], psi, 1e-12 * q);
        }
        // Every section carries Q; the liquid flows back next to the blade
        // inside the zone (in its first half the reversed layer is thicker
        // than a tenth of the gap) and nowhere beyond it.
        EXPECT_NEAR(p.psi[i].back(), q, 1e-12 * q);
        const double end = r.backflow[0].second;
        if (p.x[i] < 0.5 * end) {
            EXPECT_LT(p.u[i][9], 0.0) << p.x[i];
        }
        if (p.x[i] > end + 1e-9) {
            for (std::size_t j = 0; j + 1 < p.y_fraction.size(); ++j) {
                EXPECT_GT(p.u[i][j], 0.0) << p.x[i];
            }
        }
    }
}

TEST(Profiles, ShearThinningLiquidCarriesTheFlowRateAtEverySection) {
    Case c = testing::DefaultCase();
    c.blade.shape = GapShape::Exponential;
    c.liquid.model = LiquidModel::PowerLaw;
    c.liquid.consistency = 30;
    c.liquid.index = 0.4;
    const Result r = Solve(c);
    const Profiles p = ComputeProfiles(r, 21, 5);
    EXPECT_EQ(p.p.front(), 0.0);
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        EXPECT_NEAR(p.u[i].front(), 0.04, 1e-15);
        EXPECT_NEAR(p.psi[i].back(), r.flow_rate, 1e-10 * r.flow_rate);
        EXPECT_LE(p.p[i], r.max_pressure * (1 + 1e-10));
    }
}

}  // namespace
}  // namespace velmora::study
