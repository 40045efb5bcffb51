// The tabulated gap's interpolation.
#include <gtest/gtest.h>

#include "study/gap.h"
#include "study/monotone_cubic.h"

namespace velmora::study {
namespace {

TEST(MonotoneCubic, PassesThroughItsPointsAndKeepsTheirOrder) {
    // Data with a sharp step, where an ordinary cubic spline overshoots.
    const std::vector<double> x{0, 1, 2, 3, 4, 5}, y{1, 1, 1.1, 4, 4.05, 4.05};
    const MonotoneCubic c(x, y);
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_EQ(c(x[k]), y[k]);
    double last = c(0.0);
    for (int i = 1; i <= 5000; ++i) {
        const double v = c(5.0 * i / 5000);
        EXPECT_GE(v, last - 1e-14) << i;  // rounding of the Hermite weights
        last = v;
    }
    // Flat runs stay flat.
    EXPECT_NEAR(c(0.5), 1.0, 1e-15);
    EXPECT_NEAR(c(4.5), 4.05, 1e-14);
}

TEST(MonotoneCubic, ReproducesAStraightLineAndHasItsSlope) {
    const MonotoneCubic c({0, 0.3, 1.0, 1.7}, {2.0, 1.7, 1.0, 0.3});
    for (double x : {0.0, 0.1, 0.65, 1.2, 1.7}) {
        EXPECT_NEAR(c(x), 2.0 - x, 1e-15);
        EXPECT_NEAR(c.Derivative(x), -1.0, 1e-14);
    }
}

TEST(MonotoneCubic, DerivativeOfTheCurve) {
    const MonotoneCubic c({0, 1, 2.5, 4}, {0, 2, 2.5, 7});
    for (double x : {0.3, 1.7, 3.1}) {
        const double d = 1e-6;
        EXPECT_NEAR(c.Derivative(x), (c(x + d) - c(x - d)) / (2 * d), 1e-7);
    }
}

TEST(Gap, ZonesAboveALevel) {
    Blade b;
    b.shape = GapShape::Table;
    b.length = 4;
    b.table_x = {0, 1, 2, 3, 4};
    b.table_h = {3, 1, 2, 1, 1.5};  // two valleys
    const Gap g(b, 0.0, false);
    const auto zones = g.Above(1.5);
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].first, 0.0);
    EXPECT_NEAR(g(zones[0].second), 1.5, 1e-15);
    EXPECT_NEAR(g(zones[1].first), 1.5, 1e-15);
    EXPECT_NEAR(g(zones[1].second), 1.5, 1e-15);
    EXPECT_LT(zones[1].second, 3.0);
    EXPECT_EQ(g.MinGap(), 1.0);
    EXPECT_EQ(g.MaxGap(), 3.0);
    // Shifted for a loaded blade: the table ends at the given exit gap.
    const Gap moved(b, 2.0, true);
    EXPECT_EQ(moved.ExitGap(), 2.0);
    EXPECT_EQ(moved(1.0), 1.5);
}

}  // namespace
}  // namespace velmora::study
