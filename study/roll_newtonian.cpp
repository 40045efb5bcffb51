#include "study/roll_newtonian.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "study/case_checks.h"
#include "study/coat_figures.h"
#include "study/gap.h"
#include "study/monotone_root.h"
#include "study/rheology.h"
#include "study/roll_newtonian_closed_form.h"
#include "study/roll_quadrature.h"
#include "study/roll_result.h"
#include "study/soft_roll.h"
#include "study/study.h"

namespace velmora::study {

namespace {

using roll_quadrature::kEps;
using roll_quadrature::kN;
using roll_quadrature::Kronrod;
using roll_quadrature::Rule;
// The integral tolerances of the two solves, relative to the film's length
// (x) and its pressure scale (p).
constexpr double kCoarse = 1e-10, kFine = 1e-12;
// Panels a segment may split into before the integral is given up as unresolved.
constexpr int kMostPanels = 2000;

struct Film {
    double mu, u, c, m, len, h1, p_in, h_in, h_out, a, p_scale;
    int s;  // +1: the gap widens along the film, -1: it narrows
    double G(double q, double h) const { return 6.0 * mu * (u * h - 2.0 * q) / (h * h * h); }
    double g(double h) const { return m * h * h * h + a * h; }  // P = g - 12 mu c Q
    double QOfRoot(double r) const { return g(r) / (12.0 * mu * c); }
};

// The unknown and the variable of integration v: by the flow rate, v = h;
// on the plateau, theta = ln(delta), r = h_in - s delta the root of P just
// beyond the inlet's gap (Q from P(r) = 0) and v = ln|h - r|.
struct Map {
    bool plateau = false;
    double theta = 0, q = 0, r = 0, delta = 0;
};

Map FlowMap(double q) {
    Map m;
    m.theta = m.q = q;
    return m;
}

Map PlateauMap(const Film& f, double theta) {
    Map m;
    m.plateau = true;
    m.theta = theta;
    m.delta = std::exp(theta);
    m.r = f.h_in - f.s * m.delta;
    m.q = f.QOfRoot(m.r);
    return m;
}

struct Rates {
    double h, x, p, dx, dp;  // h; dx/dv, dp/dv; their slopes in the unknown
};

bool RatesAt(const Film& f, const Map& mp, double v, Rates& o) {
    if (!mp.plateau) {
        const double h = v, h3 = h * h * h;
        const double big_p = f.g(h) - 12.0 * f.mu * f.c * mp.q;
        if (!(f.s * big_p > 0.0) || !(h > 0.0)) return false;
        o = {h, h3 / big_p, 6.0 * f.mu * (f.u * h - 2.0 * mp.q) / big_p,
             12.0 * f.mu * f.c * h3 / (big_p * big_p), -12.0 * f.mu * f.m * h3 / (big_p * big_p)};
        return std::isfinite(o.x) && std::isfinite(o.dx);
    }
    // P = (h - r) Q2 with Q2 = m (h^2 + h r + r^2) + a: no cancellation near r.
    const double r = mp.r, h = r + f.s * std::exp(v), dr = -f.s * mp.delta;
    const double q2 = f.m * (h * h + h * r + r * r) + f.a;
    if (!(q2 > 0.0) || !(h > 0.0)) return false;
    const double dq2 = 3.0 * f.m * (h + r), dq_dr = (3.0 * f.m * r * r + f.a) / (12.0 * f.mu * f.c);
    const double fx = h * h * h / q2, fp = 6.0 * f.mu * (f.u * h - 2.0 * mp.q) / q2;
    o = {h, fx, fp, dr * (3.0 * h * h / q2 - fx * dq2 / q2),
         dr * (6.0 * f.mu * (f.u - 2.0 * dq_dr) / q2 - fp * dq2 / q2)};
    return std::isfinite(o.x) && std::isfinite(o.dx);
}

double VOf(const Map& mp, double h) { return mp.plateau ? std::log(std::abs(h - mp.r)) : h; }

struct Node {
    double x, p, h;
};

// One integration from the inlet to the exit: x and p there, their slopes
// in the unknown, the integrals' error estimates; `full` adds the load, the
// moment, the shear forces, the nodes and the state where h passes `marks`.
struct Pass {
    double x = 0, p = 0, dx = 0, dp = 0, err_x = 0, err_p = 0;
    double load = 0, moment = 0, web = 0, blade = 0;
    std::vector<Node> nodes;
    std::vector<Node> marks;  // x and p where h passes each mark (NaN: it does not)
};

bool Segment(const Film& f, const Map& mp, double va, double vb, double tol, bool full, Pass& out) {
    const Rule& k = Kronrod();
    struct Span {
        double a, b;
        int depth;
    };
    std::vector<Span> stack{{va, vb, 0}};
    const double total = std::abs(vb - va);
    if (!(total > 0.0)) return true;
    Rates rt[kN];
    int panels = 0;
    while (!stack.empty()) {
        const Span sp = stack.back();
        stack.pop_back();
        const double hw = 0.5 * (sp.b - sp.a), mid = 0.5 * (sp.a + sp.b);
        double kx = 0, gx = 0, kp = 0, gp = 0, kdx = 0, kdp = 0, ax = 0, ap = 0;
        for (int i = 0; i < kN; ++i) {
            if (!RatesAt(f, mp, mid + hw * k.t[i], rt[i])) return false;
            kx += k.wk[i] * rt[i].x;
            gx += k.wg[i] * rt[i].x;
            kp += k.wk[i] * rt[i].p;
            gp += k.wg[i] * rt[i].p;
            kdx += k.wk[i] * rt[i].dx;
            kdp += k.wk[i] * rt[i].dp;
            ax += k.wk[i] * std::abs(rt[i].x);
            ap += k.wk[i] * std::abs(rt[i].p);
        }
        // The Kronrod rule's error from its distance to the Gauss rule
        // (roll_quadrature::PanelError); the panel's share of the
        // tolerance, never below its rounding.
        double rx = 0, rp = 0;
        for (int i = 0; i < kN; ++i) {
            rx += k.wk[i] * std::abs(rt[i].x - 0.5 * kx);
            rp += k.wk[i] * std::abs(rt[i].p - 0.5 * kp);
        }
        const double ex = roll_quadrature::PanelError(kx - gx, rx, hw), ep = roll_quadrature::PanelError(kp - gp, rp, hw);
        const double share = std::max(std::abs(sp.b - sp.a) / total, 1.0 / 16.0);
        const double floor_x = 100.0 * kEps * std::abs(hw) * ax, floor_p = 100.0 * kEps * std::abs(hw) * ap;
        if ((ex > std::max(tol * f.len * share, floor_x) || ep > std::max(tol * f.p_scale * share, floor_p)) &&
            sp.depth < 60) {
            if (++panels > kMostPanels) return false;
            stack.push_back({mid, sp.b, sp.depth + 1});
            stack.push_back({sp.a, mid, sp.depth + 1});
            continue;
        }
        if (full) {
            for (int i = 0; i < kN; ++i) {
                double rx = 0, rp = 0;
                for (int j = 0; j < kN; ++j) {
                    rx += k.run[i][j] * rt[j].x;
                    rp += k.run[i][j] * rt[j].p;
                }
                const double x = out.x + hw * rx, p = out.p + hw * rp, h = rt[i].h;
                const double w = hw * k.wk[i] * rt[i].x;  // dx at the node
                const double grad = f.G(mp.q, h);
                const double tau_web = -f.mu * f.u / h - 0.5 * grad * h;
                out.load += w * p;
                out.moment += w * x * p;
                out.web += w * tau_web;
                out.blade -= w * (tau_web + grad * h);
                out.nodes.push_back({x, p, h});
            }
        }
        out.x += hw * kx;
        out.p += hw * kp;
        out.dx += hw * kdx;
        out.dp += hw * kdp;
        out.err_x += ex;
        out.err_p += ep;
    }
    return true;
}

// A gap the pass stops at: h, and h - r computed without the cancellation
// (on the plateau).
struct Mark {
    double h, off;
};

bool Integrate(const Film& f, const Map& mp, double tol, bool full, const std::vector<Mark>& marks, Pass& out) {
    out = Pass{};
    out.p = f.p_in;
    const double va = mp.plateau ? mp.theta : f.h_in, vb = VOf(mp, f.h_out);
    if (mp.plateau && !(vb > va)) return false;
    std::vector<std::pair<double, int>> cuts;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Mark& k = marks[i];
        if (mp.plateau && !(k.off * f.s > 0.0)) continue;
        const double v = mp.plateau ? std::log(std::abs(k.off)) : k.h;
        if ((v - va) * (vb - v) > 0.0) cuts.emplace_back(v, static_cast<int>(i));
    }
    // On the plateau the integrands change only within some tens of units
    // of v below the exit's v_out (further down e^v is below the rounding of
    // h): panels that double in length away from it up to 64, so that no
    // first panel is so long that its nodes miss the change.
    if (mp.plateau)
        for (double w = 1.0; w <= 64.0 && vb - w > va; w *= 2.0) cuts.emplace_back(vb - w, -1);
    std::sort(cuts.begin(), cuts.end());
    if (vb < va) std::reverse(cuts.begin(), cuts.end());
    out.marks.assign(marks.size(), {NAN, NAN, NAN});
    double from = va;
    for (const auto& [v, i] : cuts) {
        if (!Segment(f, mp, from, v, tol, full, out)) return false;
        if (i >= 0) out.marks[i] = {out.x, out.p, marks[i].h};
        from = v;
    }
    if (!Segment(f, mp, from, vb, tol, full, out)) return false;
    if (mp.plateau) {
        // The ends move with theta: v_in = theta, v_out = ln|h_out - r|.
        Rates in, at_out;
        if (!RatesAt(f, mp, va, in) || !RatesAt(f, mp, vb, at_out)) return false;
        const double dvb = mp.delta / std::abs(f.h_out - mp.r);
        out.dx += at_out.x * dvb - in.x;
        out.dp += at_out.p * dvb - in.p;
    }
    return true;
}

struct Solution {
    Map map;
    Pass pass;
    double theta_error = 0;
    double h0 = 0;  // the exit gap it was solved at
};

// The residual in the unknown: by the exit's x on the plateau, by the
// exit's pressure or x (whichever fixes Q better) by the flow rate.
RootSample Residual(const Film& f, bool plateau, double t, double tol) {
    const bool by_p = !plateau && std::abs(f.m) * f.len > f.c * f.p_scale;
    Pass pass;
    RootSample s;
    if (!Integrate(f, plateau ? PlateauMap(f, t) : FlowMap(t), tol, false, {}, pass)) {
        s.value = NAN;
        return s;
    }
    s.value = by_p ? pass.p / f.p_scale : (pass.x - f.len) / f.len;
    s.slope = by_p ? pass.dp / f.p_scale : pass.dx / f.len;
    s.error = by_p ? pass.err_p / f.p_scale : pass.err_x / f.len;
    return s;
}

// Newton's steps from `start` while they stay inside (lower, upper), until
// a step falls below the unknown's rounding: false where they leave or stall.
bool Newton(const Film& f, bool plateau, double start, double lower, double upper, double tol, double& t) {
    t = start;
    const double floor = plateau ? 1e-13 : 1e-15 * f.u * f.h_out;
    for (int it = 0; it < 10; ++it) {
        const RootSample s = Residual(f, plateau, t, tol);
        const double step = -s.value / s.slope;
        if (!std::isfinite(step)) return false;
        const double next = t + step;
        if (!(next > lower && next < upper)) return false;
        const bool small = std::abs(step) <= 1e-14 * std::abs(t) + floor;
        t = next;
        if (small) return true;
    }
    return false;
}

// The root in the unknown: Newton from the start, and where its steps
// leave the range or stall, the monotone root finder bracketing it.
bool SolveUnknown(const Film& f, bool plateau, double start, double lower, double upper, double tol,
                  Solution& out) {
    start = std::clamp(start, lower, upper);
    double t;
    if (Newton(f, plateau, start, lower, upper, tol, t)) {
        out.map = plateau ? PlateauMap(f, t) : FlowMap(t);
        return true;
    }
    RootSearch search;
    search.start = start;
    search.lower = lower;
    search.upper = upper;
    search.step = plateau ? 1.0 : 0.05 * std::max(std::abs(start), f.u * f.h_out);
    search.rel_tol = 1e-15;
    search.abs_tol = plateau ? 1e-14 : 0.0;
    search.f_tol = 0.01 * tol;
    search.max_evaluations = 80;
    const Root root = FindRoot([&](double x, double) { return Residual(f, plateau, x, tol); }, search);
    if (root.status != RootStatus::Solved) return false;
    out.map = plateau ? PlateauMap(f, root.t) : FlowMap(root.t);
    out.theta_error = root.error;
    return true;
}

// The unknown in (lower, upper) at which the closed form's exit pressure
// vanishes, from `start`: the flow rate, or on the plateau theta; NaN where
// the closed form declines or the root is not found. It starts Newton's
// steps on the integrals, which then confirm it.
double ClosedFormUnknown(const Film& f, bool plateau, double start, double lower, double upper) {
    auto exit_p = [&](double t, double) {
        RootSample s;
        const auto in = plateau ? roll_closed_form::PressureIntegralFromRoot(f.m, f.a, f.u, f.h_in, f.s, t, f.h_out)
                                : roll_closed_form::PressureIntegral(f.m, f.a, 12.0 * f.mu * f.c * t, f.u, t, f.h_in,
                                                                     f.h_out);
        s.value = in ? (f.p_in + 6.0 * f.mu * in->value) / f.p_scale : NAN;
        s.error = in ? 6.0 * f.mu * in->error / f.p_scale : 0.0;
        return s;
    };
    if (!(f.m != 0.0)) return NAN;
    RootSearch search;
    search.start = std::clamp(start, lower, upper);
    search.lower = lower;
    search.upper = upper;
    search.step = plateau ? 1.0 : 0.01 * f.u * f.h_out;
    search.rel_tol = 1e-15;
    search.abs_tol = plateau ? 1e-14 : 0.0;
    search.f_tol = 1e-15;
    search.max_evaluations = 60;
    const Root root = FindRoot(exit_p, search);
    return root.status == RootStatus::Solved ? root.t : NAN;
}

// The film at the rigid gap with exit gap h0, solved to `tol`.
// The film at the rigid gap with exit gap h0: false where it has no gap.
bool FilmAt(const Case& c, double h0, Film& f) {
    const Gap gap(c.blade, h0, false);
    const double mu = Rheology(c.liquid).PlainViscosity(), u = c.process.speed;
    const double comp = c.roll.cover_thickness / c.roll.cover_modulus, len = gap.Length();
    const double h1 = gap.InletGap();
    f = Film{mu, u, comp, (h0 - h1) / len, len, h1, c.process.inlet_pressure, h1 + comp * c.process.inlet_pressure,
             h0, 6.0 * mu * comp * u, 0.0, 0};
    if (!(f.h_in > 0.0) || f.h_in == f.h_out || !(comp > 0.0)) return false;
    f.s = f.h_out > f.h_in ? 1 : -1;
    f.p_scale = std::abs(f.p_in) + 6.0 * mu * u * len * std::abs(h1 - h0) / (h0 * h1 * (h0 + h1)) + 1e-300;
    return true;
}

// The load at exit gap h0 in closed form, from a solution nearby (its
// branch and unknown): by parts, W = -int x dp with x = (h - c p - H1) / m,
//   W = -(6 mu / m) int (h - H1) (U h - 2Q) / P dh - c p_in^2 / (2 m).
// The unknown solved (in `unknown`) and the load with its rounding bound;
// nothing where the closed form declines.
struct Load {
    double value, error, unknown;
};
std::optional<Load> ClosedFormLoad(const Case& c, double h0, bool plateau, double start) {
    Film f;
    if (!FilmAt(c, h0, f) || !(f.m != 0.0)) return std::nullopt;
    const double t = ClosedFormUnknown(f, plateau, start, plateau ? -1e6 : -HUGE_VAL, HUGE_VAL);
    if (!std::isfinite(t)) return std::nullopt;
    const auto in = plateau ? roll_closed_form::PressureIntegralFromRoot(f.m, f.a, f.u, f.h_in, f.s, t, f.h_out, 1e-6, f.h1)
                            : roll_closed_form::PressureIntegral(f.m, f.a, 12.0 * f.mu * f.c * t, f.u, t, f.h_in,
                                                                 f.h_out, 1e-6, f.h1);
    if (!in) return std::nullopt;
    const double load = -6.0 * f.mu * in->moved / f.m - f.c * f.p_in * f.p_in / (2.0 * f.m);
    const double error = 6.0 * f.mu * in->moved_error / std::abs(f.m) + 1e-15 * f.c * f.p_in * f.p_in / std::abs(f.m);
    if (!(load > 0.0) || !(error <= 1e-10 * load)) return std::nullopt;
    return Load{load, error, t};
}

bool SolveFilm(const Case& c, double h0, double tol, const Solution* near, Solution& out) {
    Film f;
    if (!FilmAt(c, h0, f)) return false;
    const double mu = f.mu, u = f.u, comp = f.c, len = f.len, h1 = f.h1;
    const double k12 = 12.0 * mu * comp;
    const double hc = f.m < 0.0 ? std::sqrt(f.a / (3.0 * -f.m)) : HUGE_VAL;  // where g peaks
    // The rigid roll's flow rate: the plane slider with the pond's pressure.
    const double i2 = (1.0 / h1 - 1.0 / h0) / ((h0 - h1) / len);
    const double i3 = (1.0 / (h1 * h1) - 1.0 / (h0 * h0)) / (2.0 * (h0 - h1) / len);
    const double q0 = h0 == h1 ? 0.5 * u * h0 : (6.0 * mu * u * i2 + f.p_in) / (12.0 * mu * i3);
    // Where the gap passes 2Q/U (G = 0, the pressure's extreme) and 3Q/U
    // (the blade's stress changes sign); on the plateau Q = U r/2 + m r^3/(12 mu c).
    auto marks = [&](const Map& mp) {
        const double r = mp.r, cubic = f.m * r * r * r / (6.0 * mu * comp * u);
        return std::vector<Mark>{{2.0 * mp.q / u, cubic}, {3.0 * mp.q / u, 0.5 * r + 1.5 * cubic}};
    };
    // From a solution nearby (the same film less finely, or at another exit
    // gap): Newton's steps from its unknown, on its branch.
    double t;
    out.h0 = h0;
    // The fine solve at the closed form's unknown: its full pass is kept
    // where Newton's step from it on the integrals falls below the unknown's
    // rounding, as Newton's own steps would have ended. (The coarser
    // integrals do not resolve the residual so far: they take Newton's steps.)
    auto confirmed = [&](bool plateau, double t) {
        if (!(tol <= kFine) || !std::isfinite(t)) return false;
        const Map mp = plateau ? PlateauMap(f, t) : FlowMap(t);
        Pass pass;
        if (!Integrate(f, mp, tol, true, marks(mp), pass)) return false;
        const bool by_p = !plateau && std::abs(f.m) * f.len > f.c * f.p_scale;
        const double value = by_p ? pass.p / f.p_scale : (pass.x - f.len) / f.len;
        const double slope = by_p ? pass.dp / f.p_scale : pass.dx / f.len;
        const double floor = plateau ? 1e-13 : 1e-15 * f.u * f.h_out;
        if (!(std::abs(value / slope) <= 1e-14 * std::abs(t) + floor)) return false;
        out.map = mp;
        out.pass = std::move(pass);
        return true;
    };
    double near_start = near ? near->map.theta : NAN;
    // A solution at another exit gap: the closed form's unknown at this one.
    if (near && near->h0 != h0) {
        const double cf = ClosedFormUnknown(f, near->map.plateau, near_start, near->map.plateau ? -1e6 : -HUGE_VAL,
                                            HUGE_VAL);
        if (confirmed(near->map.plateau, cf)) return true;
        if (std::isfinite(cf)) near_start = cf;
    }
    if (near && Newton(f, near->map.plateau, near_start, -HUGE_VAL, HUGE_VAL, tol, t)) {
        out.map = near->map.plateau ? PlateauMap(f, t) : FlowMap(t);
        if (Integrate(f, out.map, tol, true, marks(out.map), out.pass)) return true;
    }
    // The plateau: a root of P just beyond the inlet's gap, while Q2 > 0 on
    // the film; theta up to where r reaches the peak of g (a double root)
    // where the gap narrows, down to zero where it widens.
    const bool plateau = f.s < 0 ? hc > f.h_in
                                 : f.m >= 0.0 || f.m * (f.h_out * f.h_out + f.h_out * f.h_in + f.h_in * f.h_in) + f.a > 0.0;
    if (plateau) {
        const double top = f.s < 0 ? (f.m < 0.0 ? std::log(hc - f.h_in) : std::log(1e6 * f.h_in))
                                   : std::log((1.0 - 1e-9) * f.h_in);
        const Map at = PlateauMap(f, top);
        Pass at_top;
        if (!Integrate(f, at, tol, false, {}, at_top)) return false;
        if (at_top.x < f.len) {
            double start = near && near->map.plateau ? near->map.theta : NAN;
            if (!std::isfinite(start)) {
                // The gap stands nearly at h_in over the film: x ~ (v_out - theta) h^3 / Q2.
                Map m0 = PlateauMap(f, top - 1.0);
                Rates in;
                start = top - 1.0;
                if (RatesAt(f, m0, start, in)) start = std::log(std::abs(f.h_in - f.h_out)) - f.len / in.x;
            }
            const double cf = ClosedFormUnknown(f, true, std::min(start, top), -1e6, top);
            if (confirmed(true, cf)) return true;
            if (std::isfinite(cf)) start = cf;
            if (!SolveUnknown(f, true, std::min(start, top), -1e6, top, tol, out)) return false;
        } else {
            const double bound = at.q;
            double start = near && !near->map.plateau ? near->map.q : q0;
            if (!(f.s * (bound - start) > 0.0)) start = bound - f.s * 0.01 * u * h0;
            const double cf = ClosedFormUnknown(f, false, start, f.s < 0 ? bound : -HUGE_VAL, f.s < 0 ? HUGE_VAL : bound);
            if (confirmed(false, cf)) return true;
            if (std::isfinite(cf)) start = cf;
            if (!SolveUnknown(f, false, start, f.s < 0 ? bound : -HUGE_VAL, f.s < 0 ? HUGE_VAL : bound, tol, out))
                return false;
        }
    } else {
        double lower = -HUGE_VAL, upper = HUGE_VAL;
        if (f.s < 0) {
            double gmax = std::max(f.g(f.h_in), f.g(f.h_out));
            if (f.m < 0.0 && hc > f.h_out && hc < f.h_in) gmax = std::max(gmax, f.g(hc));
            lower = gmax / k12;
        } else {
            upper = std::min(f.g(f.h_in), f.g(f.h_out)) / k12;
        }
        // Just inside the open range: at its end P has a root on the film.
        const double margin = 1e-12 * std::max(std::abs(f.s < 0 ? lower : upper), u * h0);
        lower += margin;
        upper -= margin;
        double start = near && !near->map.plateau ? near->map.q : q0;
        if (!(start > lower && start < upper)) start = f.s < 0 ? lower + 0.01 * u * h0 : upper - 0.01 * u * h0;
        const double cf = ClosedFormUnknown(f, false, start, lower, upper);
        if (confirmed(false, cf)) return true;
        if (std::isfinite(cf)) start = cf;
        if (!SolveUnknown(f, false, start, lower, upper, tol, out)) return false;
    }
    if (!Integrate(f, out.map, tol, true, marks(out.map), out.pass)) return false;
    return true;
}

using Figures = RollFigures;

// The pressure at x from the nodes: quintic Hermite between them, with
// dp/dx = G and d2p/dx2 = G_h dh/dx, dh/dx = m + c G.
std::vector<double> Stations(const Case& c, const Solution& s, const std::vector<double>& xs, double h_in,
                             double h0, double m) {
    const double mu = Rheology(c.liquid).PlainViscosity(), u = c.process.speed, q = s.map.q;
    const double comp = c.roll.cover_thickness / c.roll.cover_modulus;
    auto grad = [&](double h) { return 6.0 * mu * (u * h - 2.0 * q) / (h * h * h); };
    auto curv = [&](double h) { return 6.0 * mu * (6.0 * q - 2.0 * u * h) / (h * h * h * h) * (m + comp * grad(h)); };
    std::vector<Node> n;
    n.reserve(s.pass.nodes.size() + 2);
    n.push_back({0.0, c.process.inlet_pressure, h_in});
    for (const Node& k : s.pass.nodes)
        if (k.x > n.back().x) n.push_back(k);
    const double len = xs.back();
    while (n.size() > 1 && n.back().x >= len) n.pop_back();
    n.push_back({len, 0.0, h0});
    std::vector<double> out;
    out.reserve(xs.size());
    std::size_t i = 0, at = SIZE_MAX;
    double ga = 0, ca = 0, gb = 0, cb = 0;  // the slopes and curvatures at the interval's ends
    for (double x : xs) {
        while (i + 2 < n.size() && x > n[i + 1].x) ++i;
        const Node &a = n[i], &b = n[i + 1];
        if (at != i) {
            ga = grad(a.h), ca = curv(a.h), gb = grad(b.h), cb = curv(b.h);
            at = i;
        }
        const double d = b.x - a.x, t = std::clamp((x - a.x) / d, 0.0, 1.0);
        const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
        const double h0b = 1 - 10 * t3 + 15 * t4 - 6 * t5, h1b = t - 6 * t3 + 8 * t4 - 3 * t5;
        const double h2b = 0.5 * (t2 - 3 * t3 + 3 * t4 - t5), h3b = 10 * t3 - 15 * t4 + 6 * t5;
        const double h4b = -4 * t3 + 7 * t4 - 3 * t5, h5b = 0.5 * (t3 - 2 * t4 + t5);
        out.push_back(h0b * a.p + h1b * d * ga + h2b * d * d * ca + h3b * b.p + h4b * d * gb + h5b * d * d * cb);
    }
    return out;
}

}  // namespace

std::optional<Result> SolveNewtonianOnWinkler(const Case& c) {
    const double mu = Rheology(c.liquid).PlainViscosity();
    if (!(mu > 0.0) || c.roll.compliance != Compliance::Winkler || c.blade.shape != GapShape::Plane ||
        c.blade.mounting != Mounting::Rigid)
        return std::nullopt;
    const bool loaded = c.process.mode == Mode::Load;
    if (c.process.mode == Mode::Target) return std::nullopt;
    if (loaded && !(c.blade.angle && *c.blade.angle > 0.0)) return std::nullopt;
    const double u = c.process.speed;
    double h0 = c.blade.exit_gap, h0_error = 0;
    Solution coarse, fine, last;
    bool reuse = false;  // load mode: the last trial is the fine solve at the solved exit gap
    double load_slope = -2.0;  // d ln W / d ln H0 near the solved exit gap
    if (loaded) {
        // The exit gap whose film carries the load: a root in ln H0.
        bool have = false, failed = false;
        double last_tol = 0, last_t = NAN;
        // Each trial's integrals as fine as the finder asks, down to the fine solve's.
        auto fn = [&](double t, double accuracy) {
            Solution s;
            RootSample out;
            const double tol = std::clamp(0.01 * accuracy, kFine, kCoarse);
            // From the last trial, the load in closed form where it is well conditioned.
            if (have)
                if (const auto w = ClosedFormLoad(c, std::exp(t), last.map.plateau, last.map.theta)) {
                    last.map.theta = last.map.q = w->unknown;
                    last.h0 = std::exp(t);
                    last_tol = 0.0;
                    last_t = t;
                    out.value = std::log(w->value / c.process.load);
                    out.error = w->error / w->value;
                    return out;
                }
            if (!SolveFilm(c, std::exp(t), tol, have ? &last : nullptr, s) || !(s.pass.load > 0.0)) {
                failed = true;
                out.value = NAN;
                return out;
            }
            last = std::move(s);
            last_tol = tol;
            last_t = t;
            have = true;
            out.value = std::log(last.pass.load / c.process.load);
            out.error = 10.0 * tol;
            return out;
        };
        // Secant steps first (ln W is nearly linear in ln H0, the rigid
        // plane slider's slope -2 to start); where they stray or stall, the
        // bracketed finder.
        bool secant = false;
        {
            double t0 = std::log(h0);
            RootSample f0 = fn(t0, 1e-6);
            double& slope = load_slope;
            for (int it = 0; it < 10 && std::isfinite(f0.value); ++it) {
                const double step = -f0.value / slope;
                const double t1 = t0 + std::clamp(step, -2.0, 2.0);
                if (!(t1 > std::log(1e-9) && t1 < std::log(1e-1))) break;
                const RootSample f1 = fn(t1, std::max(1e-10, std::min(1e-6, 1e-3 * std::abs(step))));
                if (!std::isfinite(f1.value)) break;
                if (f1.value != f0.value) slope = (f1.value - f0.value) / (t1 - t0);
                if (!(slope < 0.0)) break;
                t0 = t1;
                f0 = f1;
                if (std::abs(f1.value) <= 1e-12 || (std::abs(step) <= 1e-13 && std::abs(f1.value) <= 1e-11)) {
                    secant = true;
                    h0 = std::exp(t0);
                    reuse = last_tol == kFine && last_t == t0;
                    h0_error = h0 * std::abs(f1.value / slope);
                    break;
                }
            }
            failed = false;
        }
        RootSearch search;
        search.start = std::log(h0);
        search.step = 0.5;
        search.direction = -1;
        search.lower = std::log(1e-9);
        search.upper = std::log(1e-1);
        search.rel_tol = 1e-15;
        search.abs_tol = 1e-14;
        search.f_tol = 1e-14;
        search.coarsest = 1e-6;
        search.finest = 1e-10;
        const Root root = secant ? Root{} : FindRoot(fn, search);
        if (!secant && !failed && root.status == RootStatus::NoRootBelow) {
            // Even a nanometre's exit gap carries less: the cover's give caps the load.
            const long most = std::lround(c.process.load * std::exp(root.at_end.value));
            throw StudyError(StudyError::Kind::NotConverged, "process.load",
                             "No exit gap carries this blade load over the soft roll: however close the blade "
                             "comes, the cover gives way and the film carries at most " +
                                 std::to_string(most) + " N/m.");
        }
        if (!secant) {
            if (failed || root.status != RootStatus::Solved) return std::nullopt;
            h0 = std::exp(root.t);
            h0_error = h0 * root.error;
            if (std::isfinite(root.slope) && root.slope != 0.0) load_slope = root.slope;
            if (std::isfinite(root.slope) && root.slope != 0.0) h0_error += h0 * std::abs(root.at_end.value / root.slope);
        }
    }
    // The fine solve, and the coarse one from it (Newton's steps on the coarser integrals).
    if (loaded && reuse) fine = std::move(last);
    else if (!SolveFilm(c, h0, kFine, loaded ? &last : nullptr, fine)) return std::nullopt;
    if (!SolveFilm(c, h0, kCoarse, &fine, coarse)) return std::nullopt;
    // The integrals' load at the exit gap solved (where the closed form's
    // trials solved it): what it misses the blade's load by moves the gap.
    if (loaded) h0_error += h0 * std::abs(std::log(fine.pass.load / c.process.load)) / std::max(std::abs(load_slope), 1e-3);
    const Gap gap(c.blade, h0, false);
    const double len = gap.Length(), comp = c.roll.cover_thickness / c.roll.cover_modulus;
    const double m = (h0 - gap.InletGap()) / len;
    const Figures a = RollFiguresOf(c, len, coarse.map.q, coarse.pass),
                  b = RollFiguresOf(c, len, fine.map.q, fine.pass);
    const double scale_p = std::max(std::abs(b.max_p), std::abs(b.min_p));
    // Not certified: the exit's x or p missed by more than the solves' agreement.
    if (!RollSolvesAgree(a, b, len, 1e-13)) return std::nullopt;
    Result r = RollResultOf(c, h0, h0_error, loaded, a, b, gap.InletGap(), len, comp, 1e-13);
    const double q = r.flow_rate;

    // dh/dx = m + c G(Q, h) is largest in size at the ends or where it is
    // stationary in h (h = 3Q/U).
    auto slope = [&](double h) { return std::abs(m + comp * 6.0 * mu * (u * h - 2.0 * q) / (h * h * h)); };
    const double hb = 3.0 * q / u, lo = std::min(r.inlet_gap, h0), hi = std::max(r.inlet_gap, h0);
    r.gap_slope = std::max(slope(lo), slope(hi));
    if (hb > lo && hb < hi) r.gap_slope = std::max(r.gap_slope, slope(hb));
    // Backflow under the blade where its wall stress is positive: h > 3Q/U.
    const bool back_in = r.inlet_gap > hb, back_out = h0 > hb;
    if (back_in && back_out) r.backflow.emplace_back(0.0, len);
    else if (back_in) r.backflow.emplace_back(0.0, std::isfinite(b.back_at) ? b.back_at : len);
    else if (back_out) r.backflow.emplace_back(std::isfinite(b.back_at) ? b.back_at : 0.0, len);

    CoverDeflection cover;
    for (int k = 0; k <= 200; ++k) cover.x.push_back(len * k / 200.0);
    cover.pressure = Stations(c, fine, cover.x, r.inlet_gap, h0, m);
    for (std::size_t k = 0; k < cover.x.size(); ++k) {
        cover.deflection.push_back(comp * cover.pressure[k]);
        if (!(gap(cover.x[k]) + cover.deflection.back() > 0.0)) return std::nullopt;
    }
    cover.max_deflection = comp * scale_p;
    cover.max_strain = scale_p / c.roll.cover_modulus;
    cover.error = comp * r.errors.max_pressure;
    r.warnings = Warnings(r.reduced_reynolds, r.gap_slope, r.min_pressure, r.exit_gap > r.inlet_gap, false);
    if (cover.max_strain > kCoverStrainLimit) r.warnings.push_back(CoverStrainWarning(cover.max_strain));
    r.cover = std::move(cover);
    return r;
}

}  // namespace velmora::study
