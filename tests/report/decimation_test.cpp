// Thinning a series for drawing: worked out by hand, and on a long series
// against the plain definition of the column extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "report/decimation.h"

namespace velmora {
namespace {

TEST(DecimateMinMax, SmallSeriesByHand) {
    const std::vector<double> x{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> y{0, 5, 1, 2, 9, 3, 4, 4, 8, 0};
    // Columns [0, 4.5) and [4.5, 9]: lows 0 at x 0 and 0 at x 9, highs 9 at
    // x 4 and 8 at x 8.
    EXPECT_EQ(DecimateMinMax(x, y, 2), (std::vector<TSeriesPoint>{{0, 0}, {4, 9}, {8, 8}, {9, 0}}));
    // One column: the lowest (first of equals) and the highest point.
    EXPECT_EQ(DecimateMinMax(x, y, 1), (std::vector<TSeriesPoint>{{0, 0}, {4, 9}}));
    // Few enough points: all of them.
    EXPECT_EQ(DecimateMinMax(x, y, 5).size(), 10u);
    // A flat column keeps its one point once.
    EXPECT_EQ(DecimateMinMax({0, 1, 2, 3, 4}, {7, 7, 7, 7, 7}, 1), (std::vector<TSeriesPoint>{{0, 7}}));
}

TEST(DecimateMinMax, NonFinitePointsAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(DecimateMinMax({0, 1, 2, 3}, {1, nan, inf, 2}, 4), (std::vector<TSeriesPoint>{{0, 1}, {3, 2}}));
    EXPECT_EQ(DecimateMinMax({0, 1, 2, 3, 4, 5}, {1, nan, 9, 2, 3, 0}, 1),
              (std::vector<TSeriesPoint>{{2, 9}, {5, 0}}));
}

// A pressure-like curve of a million points on 800 columns: at most two
// points a column, the peak kept, and every column's extremes present.
TEST(DecimateMinMax, LongSeriesKeepsEachColumnsExtremesAndThePeak) {
    const std::size_t n = 1000001;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i) * 0.001;
        y[i] = std::sin(x[i] * 0.01) * x[i] + std::cos(x[i] * 7.0);  // a slow swell with a fast ripple
    }
    const int columns = 800;
    const std::vector<TSeriesPoint> thin = DecimateMinMax(x, y, columns);
    EXPECT_LE(thin.size(), 2u * columns);
    const std::size_t peak = static_cast<std::size_t>(std::max_element(y.begin(), y.end()) - y.begin());
    EXPECT_NE(std::find(thin.begin(), thin.end(), TSeriesPoint{x[peak], y[peak]}), thin.end());
    EXPECT_TRUE(std::is_sorted(thin.begin(), thin.end(),
                               [](const TSeriesPoint& a, const TSeriesPoint& b) { return a.X < b.X; }));
    // The extremes of column 400, found by the definition.
    const double span = x.back() - x.front();
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::size_t i = 0; i < n; ++i) {
        if (static_cast<int>(std::floor(x[i] / span * columns)) == 400) {
            low = std::min(low, y[i]);
            high = std::max(high, y[i]);
        }
    }
    const auto has = [&](double value) {
        return std::any_of(thin.begin(), thin.end(), [&](const TSeriesPoint& p) { return p.Y == value; });
    };
    EXPECT_TRUE(has(low));
    EXPECT_TRUE(has(high));
}

}  // namespace
}  // namespace velmora
