#pragma once
// The signs of a pass's inlet pressures P[0] and P[1], known without making
// the pass.
//
// With one equation and a gradient that depends on the gap alone, a step of
// the pass adds h * f(gap) up to rounding, and f = a / g^2 - 2 Hp a / g^3 is
// linear in Hp. Two sums over the grid, formed once per search, give both
// inlet pressures for any Hp; a bound on the rounding of the real pass
// (see the .cpp) tells when the sign of the estimate is the sign of the pass.
#include <cstdint>

namespace velmora {

enum class TSign { Negative, Positive, Zero, Unknown };  // Zero only for a swept pass

struct TInletSigns {
    TSign P0 = TSign::Unknown;
    TSign P1 = TSign::Unknown;
};

class TInletPressureEstimate {
public:
    // gap[1..n] are the gaps of the steps from point i to i - 1, none of
    // them zero, a = 6 Mu U as the gradient forms it, h the integration
    // step. Any finite values: Signs says Unknown where the pass could
    // overflow.
    void Prepare(const double* gap, std::int32_t n, long double a, double h);

    // The signs of P[0] and P[1] after a pass with thickness hp; Unknown
    // where the estimate lies within its error bound of zero.
    TInletSigns Signs(double hp) const;

private:
    struct TSums {
        long double Inv2 = 0;     // sum of 1 / g^2
        long double Inv3 = 0;     // sum of 1 / g^3
        long double AbsInv3 = 0;  // sum of |1 / g^3|
    };
    std::int32_t n_ = 0;
    long double a_ = 0;
    long double ha_ = 0;  // c h a, c what a step adds per unit of k (about 1)
    TSums toP0_;          // steps 1..n
    TSums toP1_;          // steps 2..n

    TSign SignOf(const TSums& sums, long double hp2) const;
};

}  // namespace velmora
