#include "study/gap.h"

#include <algorithm>
#include <cmath>

namespace velmora::study {

Gap::Gap(const Blade& blade, double exit_gap, bool shift_table)
    : shape_(blade.shape), length_(blade.length), exit_(exit_gap) {
    inlet_ = blade.angle ? exit_gap + blade.length * std::tan(*blade.angle) : blade.inlet_gap;
    if (shape_ == GapShape::Table) {
        table_ = MonotoneCubic(blade.table_x, blade.table_h);
        const double end = blade.table_h.back();
        table_end_ = end;
        shift_ = shift_table ? exit_gap - end : 0.0;
        exit_ = end + shift_;
        inlet_ = blade.table_h.front() + shift_;
        knots_ = blade.table_x;
        auto [lo, hi] = std::minmax_element(blade.table_h.begin(), blade.table_h.end());
        min_ = *lo + shift_;
        max_ = *hi + shift_;
    } else {
        ends_ = {0.0, length_};
        log_ratio_ = std::log1p((inlet_ - exit_) / exit_);
        min_ = std::min(exit_, inlet_);
        max_ = std::max(exit_, inlet_);
    }
}

double Gap::operator()(double x) const {
    switch (shape_) {
    case GapShape::Plane:
        return inlet_ + (exit_ - inlet_) * (x / length_);
    case GapShape::Exponential:
        return exit_ * std::pow(inlet_ / exit_, 1.0 - x / length_);
    case GapShape::Table:
        break;
    }
    return table_(x) + shift_;
}

double Gap::Rise(double x) const {
    const double s = (length_ - x) / length_;  // 1 at the inlet, 0 at the exit
    switch (shape_) {
    case GapShape::Plane:
        return (inlet_ - exit_) * s;
    case GapShape::Exponential:
        return exit_ * std::expm1(log_ratio_ * s);
    case GapShape::Table:
        break;
    }
    return table_.Above(x, table_end_);
}

double Gap::Slope(double x) const {
    switch (shape_) {
    case GapShape::Plane:
        return (exit_ - inlet_) / length_;
    case GapShape::Exponential:
        return -(*this)(x)*std::log(inlet_ / exit_) / length_;
    case GapShape::Table:
        break;
    }
    return table_.Derivative(x);
}

double Gap::ExitGapSlope(double x) const {
    if (shape_ != GapShape::Exponential) return 1.0;
    // h = H0 (H1/H0)^(1 - s) with H1 - H0 fixed.
    const double s = x / length_;
    return (*this)(x) * (s / exit_ + (1.0 - s) / inlet_);
}

double Gap::MaxAbsSlope() const {
    if (shape_ == GapShape::Plane) return std::abs(exit_ - inlet_) / length_;
    if (shape_ == GapShape::Exponential)
        return max_ * std::abs(std::log(inlet_ / exit_)) / length_;
    return table_.MaxAbsDerivative();
}

double Gap::Crossing(double a, double b, double level) const {
    if (shape_ == GapShape::Plane) return length_ * (inlet_ - level) / (inlet_ - exit_);
    if (shape_ == GapShape::Exponential)
        return length_ * (1.0 - std::log(level / exit_) / std::log(inlet_ / exit_));
    // Newton's steps on a monotone piece, inside a bracket that each step
    // narrows (bisection where a step would leave it), to the last bit.
    double fa = (*this)(a)-level, fb = (*this)(b)-level;
    double x = fa != fb ? a + (b - a) * (fa / (fa - fb)) : 0.5 * (a + b);
    if (!(x > a && x < b)) x = 0.5 * (a + b);
    for (int i = 0; i < 200; ++i) {
        const double fx = (*this)(x)-level;
        if (fx == 0.0) return x;
        if ((fx < 0.0) == (fa < 0.0)) {
            a = x;
            fa = fx;
        } else {
            b = x;
        }
        double next = x - fx / Slope(x);
        if (!(next > a && next < b)) next = 0.5 * (a + b);
        if (!(next > a && next < b)) return x;  // a and b adjacent
        if (std::abs(next - x) <= 2.220446049250313e-16 * (std::abs(a) + std::abs(b))) return next;
        x = next;
    }
    return x;
}

std::vector<std::pair<double, double>> Gap::Above(double level) const {
    std::vector<std::pair<double, double>> zones;
    VisitAbove(level, [&](double a, double b) { zones.emplace_back(a, b); });
    return zones;
}

}  // namespace velmora::study
