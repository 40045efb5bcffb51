#include "study/bent_film.h"

#include <algorithm>
#include <cmath>

#include "study/banded_lu.h"

namespace velmora::study {

std::vector<double> GradedGrid(int n, double length, double scale) {
    const double k = std::clamp(std::log1p(length / std::max(scale, 1e-300)), 0.0, 30.0);
    std::vector<double> g(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        g[i] = k < 1e-6 ? t : 1.0 - std::expm1(k * (1.0 - t)) / std::expm1(k);
    }
    g[0] = 0.0;
    g[n] = 1.0;
    return g;
}

namespace {

using Y = std::array<double, 5>;

// The derivative y' = f(x, y) at node i.
Y Slope(const BentProblem& p, const BentLaw& law, const BentState& s, std::size_t i) {
    double g, gh, gq;
    law.Gradient(s.q, s.Gap(p, i), g, gh, gq);
    const Y& y = s.y[i];
    return {y[1], p.compliance * y[2], y[3], y[4], g};
}

struct Layout {
    std::size_t nodes, n, ng;
    int gx, ge;  // the globals' columns after Q (x_e, e), -1 when fixed
    int rg, rl;  // the extra rows after p(x_e) = 0 (split, load), -1 when absent
};

Layout LayoutOf(const BentProblem& p, const BentState& s) {
    Layout l;
    l.nodes = s.y.size();
    l.n = 5 * l.nodes;
    int k = 1;
    l.gx = s.split ? k++ : -1;
    l.ge = p.by_load ? k++ : -1;
    l.ng = k;
    l.rg = l.gx;
    l.rl = l.ge;
    return l;
}

struct Scales {
    std::array<double, 5> y;
    std::array<double, 3> g;        // Q, x_e, e
    std::array<double, 3> extra;    // p(x_e), G(x_e), load
};

}  // namespace

double PressureLength(const BentProblem& p, const BentState& s) {
    double hmin = HUGE_VAL;
    std::size_t at = 0;
    for (std::size_t i = 0; i < s.y.size(); ++i) {
        const double h = s.Gap(p, i);
        if (h < hmin) hmin = h, at = i;
    }
    std::size_t j = at;
    while (j > 0 && s.Gap(p, j) < 3.0 * hmin) --j;
    return std::max(s.exit - s.X(j), 1e-7 * s.exit);
}

namespace {

Scales ScalesOf(const BentProblem& p, const BentLaw& law, const BentState& s) {
    double hs = HUGE_VAL, ps = std::abs(p.inlet_pressure);
    for (std::size_t i = 0; i < s.y.size(); ++i) {
        hs = std::min(hs, s.Gap(p, i));
        ps = std::max(ps, std::abs(s.y[i][4]));
    }
    hs = std::max(hs, 1e-12);
    const double lam = PressureLength(p, s);
    if (p.by_load) ps = std::max(ps, p.load / lam);
    ps = std::max(ps, 1e-300);
    Scales sc;
    sc.y = {hs, hs / lam, ps * lam * p.length, ps * lam, ps};
    sc.g = {law.Speed() * hs, lam, hs};
    sc.extra = {ps, ps / lam, std::max(p.load, ps * lam)};
    return sc;
}

// The residuals (scaled) and, when `jac` is given, the Jacobian's parts:
// the banded block over the nodes' unknowns, its columns for the globals,
// and the extra rows. False when a gap is not positive.
struct Jacobian {
    BandedMatrix a;
    std::vector<double> c;  // n x ng, column-major
    std::vector<double> r;  // ng x n, row-major
    std::vector<double> e;  // ng x ng
    Jacobian(std::size_t n, std::size_t ng) : a(n, 7, 6), c(n * ng), r(ng * n), e(ng * ng) {}
};

bool Evaluate(const BentProblem& p, const BentLaw& law, BentScheme scheme, const BentState& s, const Layout& l,
              const Scales& sc, std::vector<double>& f, Jacobian* jac) {
    const std::size_t nodes = l.nodes, n = l.n, ng = l.ng;
    f.assign(n + ng, 0.0);
    if (jac) {
        jac->a.Clear();
        std::fill(jac->c.begin(), jac->c.end(), 0.0);
        std::fill(jac->r.begin(), jac->r.end(), 0.0);
        std::fill(jac->e.begin(), jac->e.end(), 0.0);
    }
    const double rowsc[5] = {sc.y[0], sc.y[1], sc.y[2], sc.y[3], sc.y[4]};
    auto col = [&](std::size_t i, int k) { return 5 * i + k; };
    auto A = [&](std::size_t row, std::size_t c, double v, double rs) {
        if (jac) jac->a.At(row, c) += v * sc.y[c % 5] / rs;
    };
    auto C = [&](std::size_t row, int g, double v, double rs) {
        if (jac && g >= 0) jac->c[g * n + row] += v * sc.g[g == 0 ? 0 : (g == l.gx ? 1 : 2)] / rs;
    };
    const double slope = p.slope, cpl = p.compliance;
    // Node values of G.
    std::vector<double> g(nodes), gh(nodes), gq(nodes);
    for (std::size_t i = 0; i < nodes; ++i) {
        const double h = s.Gap(p, i);
        if (!(h > 0.0) || !std::isfinite(h)) return false;
        if (jac) law.Gradient(s.q, h, g[i], gh[i], gq[i]);
        else g[i] = law.Gradient(s.q, h);
        if (!std::isfinite(g[i])) return false;
    }
    // Left boundary rows: d(0) = 0, a(0) = 0, p(0) = p_in.
    f[0] = s.y[0][0] / sc.y[0];
    A(0, col(0, 0), 1.0, sc.y[0]);
    f[1] = s.y[0][1] / sc.y[1];
    A(1, col(0, 1), 1.0, sc.y[1]);
    f[2] = (s.y[0][4] - p.inlet_pressure) / sc.y[4];
    A(2, col(0, 4), 1.0, sc.y[4]);
    const bool simpson = scheme == BentScheme::Simpson;
    const double k = p.cover;
    // A residual's dependence on the gap at node i (coef = its derivative in
    // h_i), through the gap's unknowns: d_i, the cover's p_i, e and x_e.
    auto NodeGap = [&](std::size_t row, std::size_t i, double coef, double rs) {
        A(row, col(i, 0), coef, rs);
        if (k != 0.0) A(row, col(i, 4), coef * k, rs);
        C(row, l.ge, coef, rs);
        C(row, l.gx, coef * (-slope) * s.grid[i], rs);
    };
    // The same for the gap between nodes i and i + 1 (MidGap): d's cubic,
    // and the cover's p from its cubic, whose slopes G move with the nodes'
    // gaps and Q.
    auto MidGap = [&](std::size_t row, std::size_t i, double coef, double rs) {
        const double dX = s.grid[i + 1] - s.grid[i], d = s.exit * dX;
        A(row, col(i, 0), 0.5 * coef, rs);
        A(row, col(i + 1, 0), 0.5 * coef, rs);
        A(row, col(i, 1), d / 8.0 * coef, rs);
        A(row, col(i + 1, 1), -d / 8.0 * coef, rs);
        C(row, l.ge, coef, rs);
        C(row, l.gx, coef * (-slope * 0.5 * (s.grid[i] + s.grid[i + 1]) + dX / 8.0 * (s.y[i][1] - s.y[i + 1][1])), rs);
        if (k == 0.0) return;
        A(row, col(i, 4), 0.5 * k * coef, rs);
        A(row, col(i + 1, 4), 0.5 * k * coef, rs);
        NodeGap(row, i, coef * k * d / 8.0 * gh[i], rs);
        NodeGap(row, i + 1, -coef * k * d / 8.0 * gh[i + 1], rs);
        C(row, 0, coef * k * d / 8.0 * (gq[i] - gq[i + 1]), rs);
        C(row, l.gx, coef * k * dX / 8.0 * (g[i] - g[i + 1]), rs);
    };
    for (std::size_t i = 0; i + 1 < nodes; ++i) {
        const Y& yl = s.y[i];
        const Y& yr = s.y[i + 1];
        const double dX = s.grid[i + 1] - s.grid[i];
        const double d = s.exit * dX;
        const double w2 = simpson ? d * d / 12.0 : 0.0;  // the Hermite correction's weight
        const std::size_t row = 3 + 5 * i;
        const std::size_t L = col(i, 0), R = col(i + 1, 0);
        // d, a, M, S: linear rows y_r - y_l - d/2 (f_l + f_r) - d^2/12 (f'_l - f'_r).
        const double fl[4] = {yl[1], cpl * yl[2], yl[3], yl[4]};
        const double fr[4] = {yr[1], cpl * yr[2], yr[3], yr[4]};
        const double dl[4] = {cpl * yl[2], cpl * yl[3], yl[4], g[i]};
        const double dr[4] = {cpl * yr[2], cpl * yr[3], yr[4], g[i + 1]};
        for (int kk = 0; kk < 4; ++kk) {
            const double res = yr[kk] - yl[kk] - 0.5 * d * (fl[kk] + fr[kk]) - w2 * (dl[kk] - dr[kk]);
            f[row + kk] = res / rowsc[kk];
            if (!jac) continue;
            const double rs = rowsc[kk];
            A(row + kk, R + kk, 1.0, rs);
            A(row + kk, L + kk, -1.0, rs);
            const double fc = kk == 1 ? cpl : 1.0;  // f_k = fc * y_{k+1}
            A(row + kk, L + kk + 1, -0.5 * d * fc, rs);
            A(row + kk, R + kk + 1, -0.5 * d * fc, rs);
            if (kk < 3) {
                const double dc = (kk == 0 || kk == 1) ? cpl : 1.0;  // f'_k = dc * y_{k+2}
                A(row + kk, L + kk + 2, -w2 * dc, rs);
                A(row + kk, R + kk + 2, w2 * dc, rs);
            } else if (simpson) {
                NodeGap(row + 3, i, -w2 * gh[i], rs);
                NodeGap(row + 3, i + 1, w2 * gh[i + 1], rs);
                C(row + 3, 0, -w2 * (gq[i] - gq[i + 1]), rs);
            }
            // d/dx_e through the interval's length.
            const double dres = -0.5 * (fl[kk] + fr[kk]) - (simpson ? d / 6.0 : 0.0) * (dl[kk] - dr[kk]);
            C(row + kk, l.gx, dres * dX, rs);
        }
        if (simpson) {
            // M: the rule above is exact for a cubic S; S is the integral of
            // p's cubic, and this term makes it exact for that quartic too,
            // so that M(0) is the moment of the pressure that S carries.
            const double rs2 = rowsc[2], r2 = row + 2;
            f[r2] -= (d * d / 60.0 * (yl[4] - yr[4]) + d * d * d / 120.0 * (g[i] + g[i + 1])) / rs2;
            if (jac) {
                const double c3 = -d * d * d / 120.0;
                A(r2, L + 4, -d * d / 60.0, rs2);
                A(r2, R + 4, d * d / 60.0, rs2);
                NodeGap(r2, i, c3 * gh[i], rs2);
                NodeGap(r2, i + 1, c3 * gh[i + 1], rs2);
                C(r2, 0, c3 * (gq[i] + gq[i + 1]), rs2);
                C(r2, l.gx, (-d / 30.0 * (yl[4] - yr[4]) - d * d / 40.0 * (g[i] + g[i + 1])) * dX, rs2);
            }
        }
        // p: p_r - p_l - d/6 (G_l + 4 G_m + G_r), or d/2 (G_l + G_r).
        const double rs = rowsc[4];
        const std::size_t r4 = row + 4;
        double sum, gm = 0, ghm = 0, gqm = 0;
        if (simpson) {
            const double hm = s.MidGap(p, i, g[i], g[i + 1]);
            if (!(hm > 0.0) || !std::isfinite(hm)) return false;
            if (jac) law.Gradient(s.q, hm, gm, ghm, gqm);
            else gm = law.Gradient(s.q, hm);
            if (!std::isfinite(gm)) return false;
            sum = (g[i] + 4.0 * gm + g[i + 1]) / 6.0;
        } else {
            sum = 0.5 * (g[i] + g[i + 1]);
        }
        f[r4] = (yr[4] - yl[4] - d * sum) / rs;
        if (!jac) continue;
        A(r4, R + 4, 1.0, rs);
        A(r4, L + 4, -1.0, rs);
        C(r4, l.gx, -sum * dX, rs);
        if (simpson) {
            NodeGap(r4, i, -d / 6.0 * gh[i], rs);
            NodeGap(r4, i + 1, -d / 6.0 * gh[i + 1], rs);
            MidGap(r4, i, -2.0 * d / 3.0 * ghm, rs);
            C(r4, 0, -d / 6.0 * (gq[i] + 4.0 * gqm + gq[i + 1]), rs);
        } else {
            NodeGap(r4, i, -0.5 * d * gh[i], rs);
            NodeGap(r4, i + 1, -0.5 * d * gh[i + 1], rs);
            C(r4, 0, -0.5 * d * (gq[i] + gq[i + 1]), rs);
        }
    }
    // Right boundary rows: M(x_e) = 0, S(x_e) = 0.
    const std::size_t last = nodes - 1;
    f[n - 2] = s.y[last][2] / sc.y[2];
    A(n - 2, col(last, 2), 1.0, sc.y[2]);
    f[n - 1] = s.y[last][3] / sc.y[3];
    A(n - 1, col(last, 3), 1.0, sc.y[3]);
    // Extra rows: p(x_e) = 0; the split's G(x_e) = 0; the load -S(0) = F.
    auto R = [&](int er, std::size_t c, double v, double rs) {
        if (jac) jac->r[er * n + c] += v * sc.y[c % 5] / rs;
    };
    auto E = [&](int er, int gcol, double v, double rs) {
        if (jac && gcol >= 0) jac->e[er * ng + gcol] += v * sc.g[gcol == 0 ? 0 : (gcol == l.gx ? 1 : 2)] / rs;
    };
    f[n] = s.y[last][4] / sc.extra[0];
    R(0, col(last, 4), 1.0, sc.extra[0]);
    if (l.rg >= 0) {
        const double rs = sc.extra[1];
        f[n + l.rg] = g[last] / rs;
        R(l.rg, col(last, 0), gh[last], rs);
        R(l.rg, col(last, 4), gh[last] * p.cover, rs);
        E(l.rg, 0, gq[last], rs);
        E(l.rg, l.gx, gh[last] * (-slope), rs);
        E(l.rg, l.ge, gh[last], rs);
    }
    if (l.rl >= 0) {
        const double rs = sc.extra[2];
        f[n + l.rl] = (-s.y[0][3] - p.load) / rs;
        R(l.rl, col(0, 3), -1.0, rs);
    }
    return true;
}

// Every node's and midpoint's gap is positive (midpoints by the cubics of d
// and, over a soft roll, of p).
bool Open(const BentProblem& p, const BentLaw& law, const BentState& s) {
    double g_l = 0.0;
    for (std::size_t i = 0; i < s.y.size(); ++i) {
        if (!(s.Gap(p, i) > 0.0)) return false;
        if (i + 1 == s.y.size()) break;
        double g_r = 0.0;
        if (p.cover != 0.0) {
            if (i == 0) g_l = law.Gradient(s.q, s.Gap(p, 0));
            if (!(s.Gap(p, i + 1) > 0.0)) return false;
            g_r = law.Gradient(s.q, s.Gap(p, i + 1));
        }
        if (!(s.MidGap(p, i, g_l, g_r) > 0.0)) return false;
        g_l = g_r;
    }
    return true;
}

double Merit(const std::vector<double>& f) {
    double m = 0;
    for (double v : f) m += v * v;
    return m;
}

// Solves the small dense system m x = b (n <= 3) by elimination with pivoting.
bool SmallSolve(std::vector<double> m, std::vector<double>& b, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t piv = j;
        for (std::size_t i = j + 1; i < n; ++i)
            if (std::abs(m[i * n + j]) > std::abs(m[piv * n + j])) piv = i;
        if (!(std::abs(m[piv * n + j]) > 0.0)) return false;
        for (std::size_t k = 0; k < n; ++k) std::swap(m[j * n + k], m[piv * n + k]);
        std::swap(b[j], b[piv]);
        for (std::size_t i = j + 1; i < n; ++i) {
            const double t = m[i * n + j] / m[j * n + j];
            for (std::size_t k = j; k < n; ++k) m[i * n + k] -= t * m[j * n + k];
            b[i] -= t * b[j];
        }
    }
    for (std::size_t j = n; j-- > 0;) {
        for (std::size_t k = j + 1; k < n; ++k) b[j] -= m[j * n + k] * b[k];
        b[j] /= m[j * n + j];
    }
    return std::isfinite(b[0]);
}

// The scaled Newton correction of the bordered system, into `step`.
bool NewtonStep(Jacobian& jac, const std::vector<double>& f, const Layout& l, std::vector<double>& step) {
    const std::size_t n = l.n, ng = l.ng;
    if (!jac.a.Factor()) return false;
    std::vector<double> z(f.begin(), f.begin() + n);
    jac.a.Solve(z.data());
    std::vector<double> zc = jac.c;
    for (std::size_t g = 0; g < ng; ++g) jac.a.Solve(zc.data() + g * n);
    std::vector<double> s(ng * ng), rhs(ng);
    for (std::size_t er = 0; er < ng; ++er) {
        double acc = f[n + er];
        for (std::size_t c = 0; c < n; ++c) acc -= jac.r[er * n + c] * z[c];
        rhs[er] = acc;
        for (std::size_t g = 0; g < ng; ++g) {
            double v = jac.e[er * ng + g];
            for (std::size_t c = 0; c < n; ++c) v -= jac.r[er * n + c] * zc[g * n + c];
            s[er * ng + g] = v;
        }
    }
    if (!SmallSolve(s, rhs, ng)) return false;
    step.assign(n + ng, 0.0);
    for (std::size_t c = 0; c < n; ++c) {
        double v = z[c];
        for (std::size_t g = 0; g < ng; ++g) v -= zc[g * n + c] * rhs[g];
        step[c] = v;
    }
    for (std::size_t g = 0; g < ng; ++g) step[n + g] = rhs[g];
    return true;
}

void Apply(BentState& s, const Layout& l, const Scales& sc, const std::vector<double>& step, double lambda) {
    for (std::size_t i = 0; i < l.nodes; ++i)
        for (int k = 0; k < 5; ++k) s.y[i][k] -= lambda * step[5 * i + k] * sc.y[k];
    s.q -= lambda * step[l.n] * sc.g[0];
    if (l.gx >= 0) s.exit -= lambda * step[l.n + l.gx] * sc.g[1];
    if (l.ge >= 0) s.engagement -= lambda * step[l.n + l.ge] * sc.g[2];
}

}  // namespace

BentState Regrid(const BentProblem& p, const BentLaw& law, const BentState& s, int n, double exit, double scale) {
    BentState out = s;
    const std::vector<double> grid = GradedGrid(n, exit, scale);
    out.grid = grid;
    out.exit = exit;
    out.scale = scale;
    out.y.assign(grid.size(), Y{});
    std::vector<Y> slope(s.y.size());
    for (std::size_t i = 0; i < s.y.size(); ++i) slope[i] = Slope(p, law, s, i);
    const std::size_t last = s.y.size() - 1;
    std::size_t j = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double x = exit * grid[i];
        if (x >= s.X(last)) {
            // Beyond the old exit: continued along the last slope.
            const double dx = x - s.X(last);
            for (int k = 0; k < 5; ++k) out.y[i][k] = s.y[last][k] + dx * slope[last][k];
            continue;
        }
        while (j + 1 < last && s.X(j + 1) < x) ++j;
        const double x0 = s.X(j), x1 = s.X(j + 1), hx = x1 - x0;
        const double t = std::clamp((x - x0) / hx, 0.0, 1.0);
        const double h00 = (1 + 2 * t) * (1 - t) * (1 - t), h10 = t * (1 - t) * (1 - t);
        const double h01 = t * t * (3 - 2 * t), h11 = t * t * (t - 1);
        for (int k = 0; k < 5; ++k)
            out.y[i][k] = h00 * s.y[j][k] + h10 * hx * slope[j][k] + h01 * s.y[j + 1][k] + h11 * hx * slope[j + 1][k];
    }
    return out;
}

double ExitGradient(const BentProblem& p, const BentLaw& law, const BentState& s) {
    double g, gh, gq;
    law.Gradient(s.q, s.Gap(p, s.y.size() - 1), g, gh, gq);
    return g;
}

bool SolveBentSystem(const BentProblem& p, const BentLaw& law, BentScheme scheme, BentState& s, double tolerance) {
    const Layout l = LayoutOf(p, s);
    Jacobian jac(l.n, l.ng);
    std::vector<double> f, ftry, step;
    for (int it = 0; it < 40; ++it) {
        const Scales sc = ScalesOf(p, law, s);
        if (!Evaluate(p, law, scheme, s, l, sc, f, &jac)) return false;
        const double m0 = Merit(f);
        if (!NewtonStep(jac, f, l, step)) return false;
        double size = 0;
        for (double v : step) size = std::max(size, std::abs(v));
        if (!std::isfinite(size)) return false;
        double lambda = 1.0;
        bool accepted = false;
        for (int k = 0; k < 12; ++k, lambda *= 0.5) {
            BentState t = s;
            Apply(t, l, sc, step, lambda);
            // Near the root (a step below 1e-3 of the scales) Newton's step is
            // taken whole as long as the gaps stay open.
            if (t.exit > 0.0 && t.exit < 2.0 * p.length && (size < 1e-3 ? Open(p, law, t) : Evaluate(p, law, scheme, t, l, sc, ftry, nullptr) &&
                (Merit(ftry) < (1.0 - 1e-4 * lambda) * m0 || size * lambda < 1e-9))) {
                s = std::move(t);
                accepted = true;
                break;
            }
        }
        if (!accepted) return false;
        if (lambda == 1.0 && size < tolerance) return true;
    }
    return false;
}

}  // namespace velmora::study
