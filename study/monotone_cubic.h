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
    // The curve's height above `level`, from the data's own differences to
    // it: to a rounding of those differences, not of the heights.
    double Above(double x, double level) const;
    // The cubic of interval k, to evaluate many times without the search.
    struct Piece {
        double x0, d, y0, y1, m0, m1;  // start, width, end values, slopes times d
        double Above(double x, double level) const {
            const double t = (x - x0) / d, t2 = t * t, t3 = t2 * t;
            return (2 * t3 - 3 * t2 + 1) * (y0 - level) + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * (y1 - level) +
                   (t3 - t2) * m1;
        }
        double Slope(double x) const {
            const double t = (x - x0) / d, t2 = t * t;
            return ((6 * t2 - 6 * t) * (y0 - y1) + (3 * t2 - 4 * t + 1) * m0 + (3 * t2 - 2 * t) * m1) / d;
        }
    };
    Piece At(std::size_t k) const {
        const double d = x_[k + 1] - x_[k];
        return {x_[k], d, y_[k], y_[k + 1], d * slope_[k], d * slope_[k + 1]};
    }
    // The largest |derivative| over the whole curve (each piece's is a
    // quadratic: at an end or at its vertex).
    double MaxAbsDerivative() const;
    const std::vector<double>& xs() const { return x_; }
    const std::vector<double>& ys() const { return y_; }
    // Index k of the interval [x_k, x_k+1] that holds x (clamped).
    std::size_t Interval(double x) const;

private:
    std::vector<double> x_, y_, slope_;
};

}  // namespace velmora::study
