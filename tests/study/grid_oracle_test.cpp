// A second, independent discretisation of the same lubrication equations:
// at each of a set of stations along the blade the velocity across the gap
// is integrated on a uniform y grid of 100 steps (classical Runge-Kutta: u' = shear rate
// of the local stress tau0 + G y, psi' = u), and (tau0, G) are shot with a
// finite-difference Newton until u = 0 on the blade and psi = Q there; the
// pressure is a Gauss-Legendre sum of G over the stations; Q is found by the
// secant method so that p(L) = 0. Its own flow-curve inversion, no adaptive
// quadrature, no closed-form moments. Agreement to 1e-6 for each liquid and shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "study/monotone_cubic.h"
#include "study_cases.h"

namespace velmora::study {
namespace {

// Shear rate of a stress, by Newton on the flow curve with a bisection guard,
// started from the last rate found (the stations' stresses change gradually).
double last_rate = 1.0;
double ShearRate(const Liquid& l, double tau) {
    if (tau == 0.0) return 0.0;
    const double t = std::abs(tau);
    double g = 0.0;
    switch (l.model) {
    case LiquidModel::Newtonian:
        g = t / l.viscosity;
        break;
    case LiquidModel::PowerLaw:
        g = std::pow(t / l.consistency, 1.0 / l.index);
        break;
    case LiquidModel::CarreauYasuda: {
        // stress(r) = r eta(r), slope = eta + r eta'(r); the flow curve rises.
        const double e0 = l.zero_shear_viscosity, ei = l.infinite_shear_viscosity, n = l.index;
        auto stress = [&](double r, double& slope) {
            const double la = std::pow(l.time_constant * r, l.a), b = std::pow(1 + la, (n - 1) / l.a);
            slope = ei + (e0 - ei) * b * (1 + (n - 1) * la / (1 + la));
            return r * (ei + (e0 - ei) * b);
        };
        double lo = 0.0, hi = t / ei;  // shear thinning: eta_inf <= eta <= eta0
        g = std::clamp(last_rate, t / e0, hi);
        for (int i = 0; i < 100; ++i) {
            double slope;
            const double s = stress(g, slope) - t;
            (s > 0 ? hi : lo) = g;
            double next = g - s / slope;
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
            const bool done = std::abs(next - g) < 1e-15 * g;
            g = next;
            if (done) break;
        }
        last_rate = g;
        break;
    }
    }
    return tau < 0 ? -g : g;
}

struct Shot {
    double u_blade, psi_blade;
};

// u(h) and psi(h) for web stress t0 and gradient G, on n steps.
Shot Shoot(const Liquid& l, double U, double h, double t0, double G, int n) {
    const double dy = h / n;
    double u = U, psi = 0.0, f0 = ShearRate(l, t0);
    for (int i = 0; i < n; ++i) {
        const double y = i * dy;
        const double fm = ShearRate(l, t0 + G * (y + 0.5 * dy));
        const double f1 = ShearRate(l, t0 + G * (y + dy));
        psi += dy * u + dy * dy / 6 * (f0 + 2 * fm);
        u += dy / 6 * (f0 + 4 * fm + f1);
        f0 = f1;
    }
    return {u, psi};
}

struct Station {
    double t0, G;
};

// (t0, G) with u(h) = 0 and psi(h) = q, from a start.
Station SolveStation(const Liquid& l, double U, double h, double q, Station s) {
    const int n = 100;
    for (int it = 0; it < 50; ++it) {
        auto res = [&](double t0, double G) {
            const Shot sh = Shoot(l, U, h, t0, G, n);
            return std::pair{sh.u_blade / U, (sh.psi_blade - q) / (U * h)};
        };
        const auto [r1, r2] = res(s.t0, s.G);
        const double dt = 1e-7 * (std::abs(s.t0) + std::abs(s.G) * h);
        const double dG = dt / h;
        const auto [a1, a2] = res(s.t0 + dt, s.G);
        const auto [b1, b2] = res(s.t0, s.G + dG);
        const double j11 = (a1 - r1) / dt, j21 = (a2 - r2) / dt, j12 = (b1 - r1) / dG, j22 = (b2 - r2) / dG;
        const double det = j11 * j22 - j12 * j21;
        const double st = (-r1 * j22 + r2 * j12) / det, sG = (-r2 * j11 + r1 * j21) / det;
        s.t0 += st;
        s.G += sG;
        if (std::abs(st) + std::abs(sG) * h < 1e-13 * (std::abs(s.t0) + std::abs(s.G) * h)) return s;
    }
    ADD_FAILURE() << "the shot at h = " << h << " did not converge";
    return s;
}

// Gauss-Legendre nodes on [0, 1], by Newton on P_n.
void Legendre(int n, std::vector<double>& x, std::vector<double>& w) {
    for (int i = 0; i < n; ++i) {
        double z = std::cos(M_PI * (i + 0.75) / (n + 0.5)), dp = 0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1, p1 = z;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = n * (z * p1 - p0) / (z * z - 1);
            z -= p1 / dp;
        }
        x.push_back(0.5 * (1 - z));
        w.push_back(1.0 / ((1 - z * z) * dp * dp));
    }
}

struct GridSolution {
    double hp, load;
};

GridSolution GridSolve(const Case& c, const std::function<double(double)>& gap, double q_start) {
    const double L = c.blade.length, U = c.process.speed;
    std::vector<double> xs, ws, gx, gw;
    // Panels of 8 nodes, ending at the table's knots; the power law of index
    // 1/3 thins so strongly that its gradient needs 24 of them near the exit.
    const int panels = c.liquid.model == LiquidModel::PowerLaw ? 24 : 8;
    Legendre(8, gx, gw);
    for (int panel = 0; panel < panels; ++panel)
        for (std::size_t i = 0; i < gx.size(); ++i) {
            xs.push_back(L * (panel + gx[i]) / panels);
            ws.push_back(L * gw[i] / panels);
        }
    std::vector<Station> st(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double h = gap(xs[i]);
        const double mu = c.liquid.model == LiquidModel::Newtonian ? c.liquid.viscosity
                          : c.liquid.model == LiquidModel::PowerLaw
                              ? c.liquid.consistency * std::pow(U / h, c.liquid.index - 1)
                              : c.liquid.zero_shear_viscosity;
        const double G = 12 * mu * (0.5 * U * h - q_start) / (h * h * h);
        st[i] = {-mu * U / h - 0.5 * G * h, G};
    }
    double load = 0;
    auto pressure_end = [&](double q) {
        double p = c.process.inlet_pressure, w = c.process.inlet_pressure * L;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            st[i] = SolveStation(c.liquid, U, gap(xs[i]), q, st[i]);
            p += ws[i] * st[i].G;
            w += ws[i] * (L - xs[i]) * st[i].G;
        }
        load = w;
        return p;
    };
    // Secant on Q.
    double q0 = q_start * (1 + 1e-6), q1 = q_start;
    double p0 = pressure_end(q0), p1 = pressure_end(q1);
    for (int it = 0; it < 30 && std::abs(q1 - q0) > 1e-14 * q1; ++it) {
        const double q2 = q1 - p1 * (q1 - q0) / (p1 - p0);
        q0 = q1;
        p0 = p1;
        q1 = q2;
        p1 = pressure_end(q1);
    }
    return {q1 / U, load};
}

Liquid Make(LiquidModel m) {
    Liquid l;
    l.model = m;
    l.viscosity = 50;
    l.consistency = 30;
    // n = 1/3 makes the power law's shear rate tau^3/K^3, smooth through a
    // stress reversal, so that the y grid converges at its full order.
    l.index = m == LiquidModel::PowerLaw ? 1.0 / 3.0 : 0.5;
    l.zero_shear_viscosity = 50;
    l.infinite_shear_viscosity = 0.05;
    l.time_constant = 0.02;
    l.a = 2;
    return l;
}

TEST(GridOracle, EveryLiquidAndShapeAgreesToAMillionth) {
    const double L = 0.04, H0 = 1e-3, H1 = 5e-3;
    for (GapShape shape : {GapShape::Plane, GapShape::Exponential, GapShape::Table}) {
        Case base = testing::DefaultCase();
        base.blade.shape = shape;
        std::function<double(double)> gap;
        if (shape == GapShape::Plane) {
            gap = [=](double x) { return H1 + (H0 - H1) * x / L; };
        } else if (shape == GapShape::Exponential) {
            gap = [=](double x) { return H0 * std::pow(H1 / H0, 1 - x / L); };
        } else {
            // A curved blade; its interpolation has a test of its own, here it
            // only supplies h(x) to both solutions.
            base.blade.table_x = {0.0, 0.01, 0.02, 0.03, 0.04};
            base.blade.table_h = {5e-3, 3.4e-3, 2.2e-3, 1.4e-3, 1e-3};
            const MonotoneCubic cubic(base.blade.table_x, base.blade.table_h);
            gap = [=](double x) { return cubic(x); };
        }
        for (LiquidModel m : {LiquidModel::Newtonian, LiquidModel::PowerLaw, LiquidModel::CarreauYasuda}) {
            Case c = base;
            c.liquid = Make(m);
            const Result r = Solve(c);
            const GridSolution g = GridSolve(c, gap, r.flow_rate * (1 + 1e-4));
            EXPECT_NEAR(r.wet_thickness / g.hp, 1.0, 1e-6) << int(shape) << " " << int(m);
            EXPECT_NEAR(r.load / g.load, 1.0, 1e-6) << int(shape) << " " << int(m);
        }
    }
}

}  // namespace
}  // namespace velmora::study
