#pragma once
// The 15-point Kronrod rule that the quadratures over a Winkler cover
// (study/roll_newtonian.h, study/roll_law.h) integrate their panels with:
// the nodes on [-1, 1] increasing, the Kronrod weights, the embedded 7-point
// Gauss rule's weights (zero at the Kronrod-only nodes), and run[i][j], the
// integral from -1 to node i of the interpolant's basis function j (the
// running integral inside a panel). And the panel's error from the two
// rules' difference, set against the integrand's mean deviation over the
// panel: that deviation times (200 difference / deviation)^1.5, at most the
// deviation itself (the difference alone overstates a smooth panel's error).
#include <algorithm>
#include <cmath>

namespace velmora::study::roll_quadrature {

inline constexpr int kN = 15;
inline constexpr double kEps = 2.220446049250313e-16;

struct Rule {
    double t[kN], wk[kN], wg[kN], run[kN][kN];
    Rule() {
        const double x[8] = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                             0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                             0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                             0.207784955007898467600689403773245, 0.0};
        const double k[8] = {0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
                             0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
                             0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
                             0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
        const double g[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                             0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
        for (int i = 0; i < 8; ++i) {
            t[i] = -x[i];
            t[kN - 1 - i] = x[i];
            wk[i] = wk[kN - 1 - i] = k[i];
            wg[i] = wg[kN - 1 - i] = i % 2 == 1 ? g[i / 2] : 0.0;
        }
        // The Kronrod rule on [-1, t_i] integrates the degree-14 basis exactly.
        for (int i = 0; i < kN; ++i)
            for (int j = 0; j < kN; ++j) {
                const double half = 0.5 * (t[i] + 1.0), mid = 0.5 * (t[i] - 1.0);
                double s = 0;
                for (int n = 0; n < kN; ++n) {
                    const double y = mid + half * t[n];
                    double l = 1;
                    for (int o = 0; o < kN; ++o)
                        if (o != j) l *= (y - t[o]) / (t[j] - t[o]);
                    s += half * wk[n] * l;
                }
                run[i][j] = s;
            }
    }
};

inline const Rule& Kronrod() {
    static const Rule rule;
    return rule;
}

// The panel's error estimate from the Kronrod-Gauss difference `diff` and
// the integral of |f - mean| `resasc` (both before the half-width hw).
inline double PanelError(double diff, double resasc, double hw) {
    diff = std::abs(hw * diff);
    resasc *= std::abs(hw);
    return resasc > 0.0 ? resasc * std::min(1.0, std::pow(200.0 * diff / resasc, 1.5)) : diff;
}

}  // namespace velmora::study::roll_quadrature
