#pragma once
// Monotone piecewise cubic Hermite interpolation (Fritsch-Carlson): between
// two data points the curve never leaves the range of their values, so a
// monotone table gives a monotone curve and a positive table a positive one.
#include <cstddef>
#include <vector>

namespace velmora::study {

class MonotoneCubic {
public:
    MonotoneCubic() = default;
    // x strictly increasing, at least two points.
    MonotoneCubic(std::vector<double> x, std::vector<double> y);
    double operator()(double x) const;
    double Derivative(double x) const;
    const std::vector<double>& xs() const { return x_; }
    const std::vector<double>& ys() const { return y_; }
    // Index k of the interval [x_k, x_k+1] that holds x (clamped).
    std::size_t Interval(double x) const;

private:
    std::vector<double> x_, y_, slope_;
};

}  // namespace velmora::study
