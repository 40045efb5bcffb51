#pragma once
// The pressure integral of a Newtonian film over a Winkler cover in closed
// form. With the cubic P(h) = m h^3 + a h - b (a = 6 mu c U > 0,
// b = 12 mu c Q, m != 0) and its roots r_i, partial fractions give
//   I(h1, h2) = int_h1^h2 (U h - 2 Q) / P dh
//             = sum_i (U r_i - 2 Q) / P'(r_i) ln((h2 - r_i) / (h1 - r_i)),
// a complex pair of roots contributing twice the real part of its term (the
// log of the modulus and an angle). The pressure at the gap h is
// p_in + 6 mu I(h_in, h). The terms may cancel where the roots lie far
// below the gaps or close to each other: the result carries a bound on its
// rounding, and declines (nothing) where a root lies in [h1, h2] or the
// bound exceeds `most_relative` of the terms' size.
#include <optional>

namespace velmora::study::roll_closed_form {

struct Integral {
    double value = 0;
    double error = 0;  // a bound on the rounding of value
    // int_h1^h2 (h - shift) (U h - 2 Q) / P dh (the same fractions, each
    // times r_i - shift) and the bound on its rounding.
    double moved = 0, moved_error = 0;
};

std::optional<Integral> PressureIntegral(double m, double a, double b, double u, double q, double h1, double h2,
                                         double most_relative = 1e-6, double shift = 0.0);
// The same with P given by a real root r = h1 - side e^log_off just beyond
// h1 (side = +1: below it, -1: above) instead of by b: Q follows from
// P(r) = 0 (b = m r^3 + a r), the root's log from log_off without the
// cancellation of h1 - r.
std::optional<Integral> PressureIntegralFromRoot(double m, double a, double u, double h1, int side, double log_off,
                                                 double h2, double most_relative = 1e-6, double shift = 0.0);

}  // namespace velmora::study::roll_closed_form
