#pragma once
// A second discretisation of the Newtonian film over a Winkler cover for the
// roll's tests: finite volumes on the pressure, solved by Newton.
#include <algorithm>
#include <cmath>
#include <vector>

#include "study/study.h"

namespace velmora::study {

// Finite volumes: p at n + 1 nodes, the flux U h/2 - h^3 p' / (12 mu) of each
// cell (h at the cell's middle, from the mean of its two pressures) the same
// in every cell; Newton with a tridiagonal Jacobian by differences. Second
// order in the cell width.
struct Discrete {
    double flow_rate, load;
};
// `start`: a pressure at the stations of `at` (linear between them) to start
// Newton from instead of the linear pressure.
inline Discrete FiniteVolumes(const Case& c, int n, const std::vector<double>* at = nullptr,
                              const std::vector<double>* start = nullptr) {
    const double mu = c.liquid.viscosity, u = c.process.speed, len = c.blade.length;
    const double h1 = c.blade.inlet_gap, h0 = c.blade.exit_gap;
    const double comp = c.roll.cover_thickness / c.roll.cover_modulus, dx = len / n;
    std::vector<double> p(n + 1);
    for (int i = 0; i <= n; ++i) p[i] = c.process.inlet_pressure * (1.0 - double(i) / n);
    if (at && start)
        for (int i = 1; i < n; ++i) {
            const double x = len * i / n;
            const std::size_t k = std::min<std::size_t>(
                std::upper_bound(at->begin(), at->end(), x) - at->begin(), at->size() - 1);
            const double x0 = (*at)[k - 1], x1 = (*at)[k];
            p[i] = (*start)[k - 1] + ((*start)[k] - (*start)[k - 1]) * (x - x0) / (x1 - x0);
        }
    auto flux = [&](int k, double a, double b) {  // cell k between nodes k, k+1
        const double h = h1 + (h0 - h1) * (k + 0.5) / n + comp * 0.5 * (a + b);
        return u * h / 2 - h * h * h / (12 * mu) * (b - a) / dx;
    };
    for (int it = 0; it < 50; ++it) {
        // Residual at interior node i: flux(i-1) - flux(i).
        std::vector<double> r(n + 1, 0.0), lo(n + 1, 0.0), di(n + 1, 1.0), up(n + 1, 0.0);
        double worst = 0;
        for (int i = 1; i < n; ++i) {
            r[i] = flux(i - 1, p[i - 1], p[i]) - flux(i, p[i], p[i + 1]);
            const double e = 1e-6 * (std::abs(p[i]) + 1.0);
            lo[i] = (flux(i - 1, p[i - 1] + e, p[i]) - flux(i - 1, p[i - 1], p[i])) / e;
            di[i] = (flux(i - 1, p[i - 1], p[i] + e) - flux(i, p[i] + e, p[i + 1]) - r[i]) / e;
            up[i] = -(flux(i, p[i], p[i + 1] + e) - flux(i, p[i], p[i + 1])) / e;
            worst = std::max(worst, std::abs(r[i]));
        }
        // Thomas, with fixed ends.
        std::vector<double> cp(n + 1, 0.0), dp(n + 1, 0.0);
        for (int i = 1; i < n; ++i) {
            const double m = di[i] - (i > 1 ? lo[i] * cp[i - 1] : 0.0);
            cp[i] = up[i] / m;
            dp[i] = (-r[i] - (i > 1 ? lo[i] * dp[i - 1] : 0.0)) / m;
        }
        double step = 0;
        for (int i = n - 1; i >= 1; --i) {
            const double d = dp[i] - (i < n - 1 ? cp[i] * dp[i + 1] : 0.0);
            dp[i] = d;
            p[i] += d;
            step = std::max(step, std::abs(d));
        }
        if (step < 1e-12 * 1e6 && worst < 1e-18) break;
    }
    double load = 0;
    for (int i = 0; i < n; ++i) load += 0.5 * (p[i] + p[i + 1]) * dx;
    return {flux(0, p[0], p[1]), load};
}


}  // namespace velmora::study
