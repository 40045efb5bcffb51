#pragma once
// A long series thinned for drawing without losing its shape: per pixel
// column, the lowest and the highest point. Toolkit-free; the result viewer
// draws its charts from it.
#include <cstddef>
#include <vector>

namespace velmora {

struct TSeriesPoint {
    double X = 0.0;
    double Y = 0.0;
    bool operator==(const TSeriesPoint&) const = default;
};

// The points of (x[i], y[i]), x ascending, thinned to at most two a column:
// the x range is cut into `columns` equal slices and each slice keeps its
// point of the smallest and of the largest y (the first of equals), in the
// order of x; a slice whose two are one point keeps it once. The highest
// point of the whole series, the peak, is always kept. Points whose x or y
// is not finite are left out. A series of at most 2 * columns points, or
// columns below 1, is returned whole (without its non-finite points).
std::vector<TSeriesPoint> DecimateMinMax(const std::vector<double>& x, const std::vector<double>& y,
                                         int columns);

}  // namespace velmora
