/*
 * Thins a series in one pass over the indices of its finite points, grouping neighbours that fall
 * in the same x slice and emitting each group's extremes.
 */
#include "decimation.h"

#include <algorithm>
#include <cmath>

namespace velmora {

std::vector<TSeriesPoint> DecimateMinMax(const std::vector<double>& x, const std::vector<double>& y,
                                         int columns) {
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<std::size_t> finite;
    finite.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (std::isfinite(x[i]) && std::isfinite(y[i])) finite.push_back(i);
    }
    std::vector<TSeriesPoint> out;
    if (columns < 1 || finite.size() <= 2 * static_cast<std::size_t>(columns)) {
        for (const std::size_t i : finite) out.push_back({x[i], y[i]});
        return out;
    }
    const double from = x[finite.front()];
    const double span = x[finite.back()] - from;
    const auto columnOf = [&](double at) {
        // When all x are equal the span is zero; one column takes everything and the division is
        // avoided.
        if (!(span > 0)) return 0;
        const double c = std::floor((at - from) / span * columns);
        // The last point lands on `columns` itself: for x from 0 to 10 in 5 columns, x = 10 gives
        // 5, clamped to 4.
        return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(columns - 1)));
    };
    out.reserve(2 * static_cast<std::size_t>(columns));
    std::size_t k = 0;
    while (k < finite.size()) {
        const int column = columnOf(x[finite[k]]);
        std::size_t low = finite[k], high = finite[k];
        // Ascending x makes each column one unbroken run; strict comparisons keep the earliest of
        // equal values.
        for (++k; k < finite.size() && columnOf(x[finite[k]]) == column; ++k) {
            const std::size_t i = finite[k];
            if (y[i] < y[low]) low = i;
            if (y[i] > y[high]) high = i;
        }
        // Index order is x order, whichever extreme came first.
        const std::size_t first = std::min(low, high), second = std::max(low, high);
        out.push_back({x[first], y[first]});
        if (second != first) out.push_back({x[second], y[second]});
    }
    return out;
}

}  // namespace velmora
