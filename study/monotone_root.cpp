#include "study/monotone_root.h"

#include <algorithm>
#include <cmath>

#include "study/study.h"

namespace velmora::study {

double MonotoneRoot(const std::function<double(double)>& g, double t0, double g0, double step,
                    double tolerance, const char* failure) {
    auto fail = [&] { throw StudyError(StudyError::Kind::NotConverged, "", failure); };
    double ta = t0, ga = g0;
    if (std::abs(ga) <= tolerance) return ta;
    double tb = t0 + step, gb = g(tb);
    // Secant steps (each at most 8 units, at least the first step) until the sign changes.
    for (int it = 0; (ga < 0) == (gb < 0); ++it) {
        if (std::abs(gb) <= tolerance) return tb;
        if (it > 60 || !std::isfinite(gb)) fail();
        double tn = tb - gb * (tb - ta) / (gb - ga);
        const double dir = std::abs(gb) < std::abs(ga) ? (tb - ta) : (ta - tb);
        if (!std::isfinite(tn) || (tn - tb) * dir < 0.0) tn = tb + 2.0 * dir;
        const double move = std::clamp(std::abs(tn - tb), std::abs(step), 8.0);
        tn = tb + std::copysign(move, tn - tb);
        if (std::abs(gb) < std::abs(ga)) {
            ta = tb;
            ga = gb;
        }
        tb = tn;
        gb = g(tb);
    }
    // Illinois: regula falsi that halves the kept end's value when it is kept.
    for (int it = 0; it < 200; ++it) {
        if (std::abs(gb) <= tolerance) return tb;
        double tn = tb - gb * (tb - ta) / (gb - ga);
        if (!(tn > std::fmin(ta, tb) && tn < std::fmax(ta, tb))) tn = 0.5 * (ta + tb);
        const double gn = g(tn);
        if (!std::isfinite(gn)) fail();
        if ((gn < 0) != (gb < 0)) {
            ta = tb;
            ga = gb;
        } else {
            ga *= 0.5;
        }
        tb = tn;
        gb = gn;
        if (std::abs(tb - ta) <= 1e-15 * std::fmax(1.0, std::abs(tb))) return tb;
    }
    fail();
    return tb;
}

}  // namespace velmora::study
