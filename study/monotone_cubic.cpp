#include "study/monotone_cubic.h"

#include <algorithm>
#include <cmath>

namespace velmora::study {

MonotoneCubic::MonotoneCubic(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)), slope_(x_.size(), 0.0) {
    const std::size_t n = x_.size();
    std::vector<double> secant(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) secant[k] = (y_[k + 1] - y_[k]) / (x_[k + 1] - x_[k]);
    slope_[0] = secant[0];
    slope_[n - 1] = secant[n - 2];
    for (std::size_t k = 1; k + 1 < n; ++k)
        slope_[k] = secant[k - 1] * secant[k] <= 0.0 ? 0.0 : 0.5 * (secant[k - 1] + secant[k]);
    // Fritsch-Carlson limit: keep (alpha, beta) inside the circle of radius 3.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (secant[k] == 0.0) {
            slope_[k] = slope_[k + 1] = 0.0;
            continue;
        }
        const double alpha = slope_[k] / secant[k], beta = slope_[k + 1] / secant[k];
        if (alpha < 0.0) slope_[k] = 0.0;
        if (beta < 0.0) slope_[k + 1] = 0.0;
        const double r = alpha * alpha + beta * beta;
        if (r > 9.0) {
            const double tau = 3.0 / std::sqrt(r);
            slope_[k] = tau * alpha * secant[k];
            slope_[k + 1] = tau * beta * secant[k];
        }
    }
}

std::size_t MonotoneCubic::Interval(double x) const {
    auto it = std::upper_bound(x_.begin(), x_.end(), x);
    std::size_t k = it == x_.begin() ? 0 : static_cast<std::size_t>(it - x_.begin()) - 1;
    return std::min(k, x_.size() - 2);
}

double MonotoneCubic::operator()(double x) const {
    const std::size_t k = Interval(x);
    const double d = x_[k + 1] - x_[k], t = (x - x_[k]) / d;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y_[k] + (t3 - 2 * t2 + t) * d * slope_[k] +
           (-2 * t3 + 3 * t2) * y_[k + 1] + (t3 - t2) * d * slope_[k + 1];
}

double MonotoneCubic::Above(double x, double level) const { return At(Interval(x)).Above(x, level); }

double MonotoneCubic::MaxAbsDerivative() const {
    double top = 0.0;
    for (std::size_t k = 0; k + 1 < x_.size(); ++k) {
        // h' = A t^2 + B t + C on t in [0, 1].
        const double d = x_[k + 1] - x_[k], g = (y_[k] - y_[k + 1]) / d;
        const double a = 6.0 * g + 3.0 * (slope_[k] + slope_[k + 1]);
        const double b = -6.0 * g - 4.0 * slope_[k] - 2.0 * slope_[k + 1], c = slope_[k];
        top = std::max({top, std::abs(c), std::abs(a + b + c)});
        if (a != 0.0) {
            const double t = -b / (2.0 * a);
            if (t > 0.0 && t < 1.0) top = std::max(top, std::abs((a * t + b) * t + c));
        }
    }
    return top;
}

double MonotoneCubic::Derivative(double x) const {
    const std::size_t k = Interval(x);
    const double d = x_[k + 1] - x_[k], t = (x - x_[k]) / d;
    const double t2 = t * t;
    return ((6 * t2 - 6 * t) * y_[k] + (-6 * t2 + 6 * t) * y_[k + 1]) / d +
           (3 * t2 - 4 * t + 1) * slope_[k] + (3 * t2 - 2 * t) * slope_[k + 1];
}

}  // namespace velmora::study
