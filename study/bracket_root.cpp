#include "study/bracket_root.h"

#include <cmath>

#include "study/study.h"

namespace velmora::study {

double BracketRoot(const std::function<double(double)>& g, double t0, double step, double tolerance,
                   const char* failure) {
    auto fail = [&]() -> double { throw StudyError(StudyError::Kind::NotConverged, "", failure); };
    double a = t0, fa = g(a);
    if (fa == 0.0) return a;
    if (std::isnan(fa)) fail();
    double b = a + step, fb = g(b);
    if (std::isnan(fb)) fail();
    if ((fa > 0) == (fb > 0) && !(std::abs(fb) < std::abs(fa))) {
        // Going the wrong way: walk from t0 the other way.
        step = -step;
        b = a + step;
        fb = g(b);
        if (std::isnan(fb)) fail();
    }
    for (int k = 0; (fa > 0) == (fb > 0) && fb != 0.0; ++k) {
        if (k > 60) fail();
        a = b;
        fa = fb;
        step *= 2.0;
        b = a + step;
        fb = g(b);
        if (std::isnan(fb)) fail();
    }
    if (fb == 0.0) return b;
    return IllinoisRoot(g, a, fa, b, fb, tolerance, failure);
}

double IllinoisRoot(const std::function<double(double)>& g, double a, double fa, double b, double fb,
                    double tolerance, const char* failure) {
    auto fail = [&]() -> double { throw StudyError(StudyError::Kind::NotConverged, "", failure); };
    if (fa == 0.0) return a;
    if (fb == 0.0) return b;
    if ((fa > 0) == (fb > 0)) fail();
    // Infinite ends bisect.
    int side = 0;
    for (int it = 0; it < 300; ++it) {
        double m = std::isfinite(fa) && std::isfinite(fb) ? b - fb * (b - a) / (fb - fa) : 0.5 * (a + b);
        if (!(m > std::fmin(a, b) && m < std::fmax(a, b))) m = 0.5 * (a + b);
        const double fm = g(m);
        if (std::isnan(fm)) fail();
        if (fm == 0.0) return m;
        if ((fm > 0) == (fb > 0)) {
            b = m;
            fb = fm;
            if (side == -1 && std::isfinite(fa)) fa *= 0.5;
            side = -1;
        } else {
            a = m;
            fa = fm;
            if (side == 1 && std::isfinite(fb)) fb *= 0.5;
            side = 1;
        }
        if (std::abs(b - a) <= tolerance) return std::abs(fa) < std::abs(fb) ? a : b;
    }
    return fail();
}

}  // namespace velmora::study
