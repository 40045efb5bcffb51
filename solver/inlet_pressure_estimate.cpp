#include "inlet_pressure_estimate.h"

#include <cmath>

#include "runge_kutta_gill.h"

// The error bound.
//
// Write F = a (g - 2 Hp) / g^3 for the exact gradient and T = |h a| (sum 1/g^2
// + |2 Hp| sum |1/g^3|), which bounds the sum of |h F| over the steps. The
// stage coefficients are decimal approximations, so in exact arithmetic a
// step adds not k but c k, c = StepFactor() = 1 + O(1e-11); the estimate
// carries c. With u = 2^-53, each rounding to double errs by at most u times
// the value plus e = 2^-1075 (half the smallest subnormal) where the value is
// subnormal; the extended roundings' own subnormal error is far smaller. One
// step of the pass errs from y + c h F by at most:
//   - k = RN(h f): f and k are each rounded once to double after a few
//     extended roundings, |k - h F| <= 2.01 u |h F| + 1.01 e;
//   - the combination of k with the rounded q2 (0.71 |k|) and q3 (0.5 |k|),
//     through the coefficients c4, c5 and 1/3, adds below 2.4 u |k| + 2.1 e,
//     and the extended roundings of the terms below 0.01 u |k|; say 6 u |k|;
//   - the three pressures rounded to double, each below |y| + 3 |k|, add at
//     most 3 u (|y| + 3 |k|) + 3 e.
// That is 17 u |k| + 3 u |y| + 7 e a step, with |y| <= T (1 + tiny) on the
// way, so over N steps at most 3.03 u (N + 6) T + 7 N e < 2^-51 (N + 6) T +
// 2^-1072 N. The sums and c here are formed in extended precision and add
// below 2^-58 (N + 5) T. Signs are called known only beyond (2^-46 T +
// 2^-1067) (N + 8), more than twenty times the bound.
//
// The bound needs a pass in which nothing overflows: no value of the pass
// exceeds a few times sum |F| (|h| < 1), so with sum |F| <= 2^1000 every
// value stays far inside the double range. Beyond that, and for an Hp that
// is not finite, both signs are Unknown.

namespace velmora {

namespace {

constexpr long double kRelativeMargin = 0x1p-46L;
// Absolute slack a step for the roundings of subnormal values.
constexpr long double kAbsoluteMargin = 0x1p-1067L;
// Largest sum of |F| over the steps for which the pass cannot overflow.
constexpr long double kLargestGradientSum = 0x1p1000L;

// What one step adds, per unit of k, with the stage coefficients as written.
long double StepFactor() {
    const long double q2 = RkgC2 + RkgC3;
    const long double q3 = RkgC5 * q2 + RkgC6;
    return 0.5L + (1.0L - q2) * RkgC4 + 1.0L / 6.0L - q3 / 3.0L;
}

}  // namespace

void TInletPressureEstimate::Prepare(const double* gap, std::int32_t n, long double a, double h) {
    n_ = n;
    a_ = a;
    ha_ = StepFactor() * h * a;
    TSums sums;
    // Summed from the exit, the order of the pass.
    for (std::int32_t i = n; i >= 1; --i) {
        if (i == 1) toP1_ = sums;
        const long double g = gap[i];
        const long double r = 1.0L / g;
        const long double inv2 = r * r;
        const long double inv3 = inv2 * r;
        sums.Inv2 += inv2;
        sums.Inv3 += inv3;
        sums.AbsInv3 += std::fabs(inv3);
    }
    toP0_ = sums;
}

TSign TInletPressureEstimate::SignOf(const TSums& sums, long double hp2) const {
    if (!(std::fabs(a_) * (sums.Inv2 + std::fabs(hp2) * sums.AbsInv3) <= kLargestGradientSum)) return TSign::Unknown;
    const long double estimate = ha_ * (sums.Inv2 - hp2 * sums.Inv3);
    const long double total = std::fabs(ha_) * (sums.Inv2 + std::fabs(hp2) * sums.AbsInv3);
    const long double margin = (kRelativeMargin * total + kAbsoluteMargin) * (n_ + 8);
    if (estimate > margin) return TSign::Positive;
    if (estimate < -margin) return TSign::Negative;
    return TSign::Unknown;
}

TInletSigns TInletPressureEstimate::Signs(double hp) const {
    if (!std::isfinite(hp)) return {};
    const long double hp2 = 2.0L * hp;
    return {SignOf(toP0_, hp2), SignOf(toP1_, hp2)};
}

}  // namespace velmora
