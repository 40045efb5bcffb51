// The tabulated gap's interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

TEST(MonotoneCubic, SteepestSlopeHeightAboveALevelAndPieces) {
    // A turning table: the steepest |h'| by 200,000 samples of Derivative
    // (from below, as sampling can only miss it), the height above a level
    // against the plain difference, and each piece's own cubic against the
    // searched one.
    const std::vector<double> x{0, 0.01, 0.02, 0.03, 0.04}, y{3e-3, 1.5e-3, 4e-3, 2e-3, 1e-3};
    const MonotoneCubic c(x, y);
    double sampled = 0.0;
    for (int i = 0; i <= 200000; ++i) sampled = std::max(sampled, std::abs(c.Derivative(0.04 * i / 200000)));
    EXPECT_GE(c.MaxAbsDerivative(), sampled);
    EXPECT_NEAR(c.MaxAbsDerivative(), sampled, 1e-8 * sampled);
    for (int i = 0; i <= 400; ++i) {
        const double at = 0.04 * i / 400;
        EXPECT_NEAR(c.Above(at, 1e-3), c(at) - 1e-3, 1e-18) << at;
        const std::size_t k = c.Interval(at);
        EXPECT_NEAR(c.At(k).Above(at, 0.0), c(at), 1e-18) << at;
        EXPECT_NEAR(c.At(k).Slope(at), c.Derivative(at), 1e-14) << at;
    }
    // Near the last knot the height above it keeps digits the difference loses.
    const double top = 1.0 + 1e-12, rise = top - 1.0;  // exact difference of the doubles
    const MonotoneCubic flat({0, 1}, {top, 1.0});
    EXPECT_NEAR(flat.Above(0.5, 1.0), 0.5 * rise, 1e-27);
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
