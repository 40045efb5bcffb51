#include "study/roll_law.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "study/case_checks.h"
#include "study/coat_figures.h"
#include "study/film.h"
#include "study/gap.h"
#include "study/local_flow.h"
#include "study/monotone_root.h"
#include "study/rheology.h"
#include "study/roll_quadrature.h"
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
// Nearer the root of F than this (relative to h), F comes from the mean of
// dG/dh over [r, h] (two Gauss points: relative error about 0.2 (d/h)^4)
// instead of the difference m + c G, whose rounding grows as h / d.
constexpr double kNear = 1e-3;

struct LawFilm {
    LocalFlowLaw* law = nullptr;
    LocalFlowLaw::Warm* warm = nullptr;
    double* met = nullptr;  // the largest wall stress the local solves have met
    double u = 0, c = 0, m = 0, len = 0, p_in = 0, h_in = 0, h_out = 0, p_scale = 0;
    int s = 0;  // +1: the gap widens along the film, -1: it narrows
    // The power law's flow law is not smooth where a wall's stress changes
    // sign, at the gaps k Q (one k a wall); empty for other liquids.
    std::vector<double> kinks;
    LocalFlow At(double q, double h, bool slopes = false) const {
        const LocalFlow l = law->Invert(q, h, warm, slopes);
        *met = std::max({*met, std::abs(l.tau_web), std::abs(l.tau_blade)});
        return l;
    }
    // The flow rate at which F vanishes at h.
    double QOfRoot(double r) const { return law->FlowRate(-m / c, r); }
    // dG/dh at (q, h): its sign is that of Q's slope along the roots of F.
    double Gh(double q, double h) const { return law->Invert(q, h, nullptr, true).dgradient_dh; }
};

// The unknown and the variable of integration v: by the flow rate, v = h;
// on the plateau, theta = ln(delta), r = h_in - s delta the root of F just
// beyond the inlet's gap (Q from it) and v = ln|h - r|.
struct Map {
    bool plateau = false;
    double theta = 0, q = 0, r = 0, delta = 0;
};

Map FlowMap(double q) {
    Map m;
    m.theta = m.q = q;
    return m;
}

Map PlateauMap(const LawFilm& f, double theta) {
    Map m;
    m.plateau = true;
    m.theta = theta;
    m.delta = std::exp(theta);
    m.r = f.h_in - f.s * m.delta;
    m.q = f.QOfRoot(m.r);
    return m;
}

struct Rates {
    double h, x, p, dx, dp;  // h; dx/dv, dp/dv; their slopes in Q (by the flow rate)
    double grad, tau_web;    // G and the web's stress (with `full`)
    double grad_h = 0;       // dG/dh (with `full`)
};

bool RatesAtOrThrow(const LawFilm& f, const Map& mp, double v, bool full, Rates& o) {
    if (!mp.plateau) {
        const double h = v;
        if (!(h > 0.0)) return false;
        const LocalFlow l = f.At(mp.q, h, full);
        const double big_f = f.m + f.c * l.gradient;
        if (!(f.s * big_f > 0.0)) return false;
        o = {h, 1.0 / big_f, l.gradient / big_f, -f.c * l.dgradient_dq / (big_f * big_f),
             f.m * l.dgradient_dq / (big_f * big_f), l.gradient, l.tau_web, l.dgradient_dh};
        return std::isfinite(o.x) && std::isfinite(o.p) && std::isfinite(o.dx);
    }
    const double d = std::exp(v), h = mp.r + f.s * d;
    if (!(h > 0.0)) return false;
    o.h = h;
    o.dx = o.dp = 0.0;
    if (d < kNear * mp.r) {
        // F = c (G(h) - G(r)) = c s d <dG/dh>, and G(r) = -m / c.
        const double a = 0.5 - 0.5 / std::sqrt(3.0), b = 0.5 + 0.5 / std::sqrt(3.0);
        const double ghm = 0.5 * (f.At(mp.q, mp.r + f.s * d * a, true).dgradient_dh +
                                  f.At(mp.q, mp.r + f.s * d * b, true).dgradient_dh);
        if (!(ghm > 0.0)) return false;
        o.x = 1.0 / (f.c * ghm);
        o.grad = -f.m / f.c + f.s * d * ghm;
        o.p = o.grad * o.x;
        if (full) {
            const LocalFlow l = f.At(mp.q, h, true);
            o.tau_web = l.tau_web;
            o.grad_h = l.dgradient_dh;
        }
    } else {
        const LocalFlow l = f.At(mp.q, h, full);
        const double big_f = f.m + f.c * l.gradient;
        if (!(f.s * big_f > 0.0)) return false;
        o.grad_h = l.dgradient_dh;
        o.x = f.s * d / big_f;
        o.p = l.gradient * o.x;
        o.grad = l.gradient;
        o.tau_web = l.tau_web;
    }
    return std::isfinite(o.x) && std::isfinite(o.p);
}

bool RatesAt(const LawFilm& f, const Map& mp, double v, bool full, Rates& o) {
    try {
        return RatesAtOrThrow(f, mp, v, full, o);
    } catch (const StudyError&) {
        return false;  // a local solve that failed: this trial is no film
    }
}

double VOf(const Map& mp, double h) { return mp.plateau ? std::log(std::abs(h - mp.r)) : h; }

struct Node {
    double x, p, h, g, gx;  // gx = dG/dx = dG/dh (m + c G)
};

// One integration from the inlet to the exit: x and p there, their slopes
// in Q, the integrals' error estimates; `full` adds the load, the moment,
// the shear forces, the nodes and the state where h passes `marks`.
struct Pass {
    double x = 0, p = 0, dx = 0, dp = 0, err_x = 0, err_p = 0;
    double load = 0, moment = 0, web = 0, blade = 0;
    std::vector<Node> nodes;
    std::vector<Node> marks;  // where h passes each mark (NaN: it does not)
};

bool Segment(const LawFilm& f, const Map& mp, double va, double vb, double tol, bool full, Pass& out) {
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
            if (!RatesAt(f, mp, mid + hw * k.t[i], full, rt[i])) return false;
            kx += k.wk[i] * rt[i].x;
            gx += k.wg[i] * rt[i].x;
            kp += k.wk[i] * rt[i].p;
            gp += k.wg[i] * rt[i].p;
            kdx += k.wk[i] * rt[i].dx;
            kdp += k.wk[i] * rt[i].dp;
            ax += k.wk[i] * std::abs(rt[i].x);
            ap += k.wk[i] * std::abs(rt[i].p);
        }
        double rx = 0, rp = 0;
        for (int i = 0; i < kN; ++i) {
            rx += k.wk[i] * std::abs(rt[i].x - 0.5 * kx);
            rp += k.wk[i] * std::abs(rt[i].p - 0.5 * kp);
        }
        const double ex = roll_quadrature::PanelError(kx - gx, rx, hw), ep = roll_quadrature::PanelError(kp - gp, rp, hw);
        // The panel's share of the tolerance, never below its rounding (and
        // the local solves' noise, some hundred roundings).
        const double share = std::max(std::abs(sp.b - sp.a) / total, 1.0 / 16.0);
        const double floor_x = 1000.0 * kEps * std::abs(hw) * ax, floor_p = 1000.0 * kEps * std::abs(hw) * ap;
        if ((ex > std::max(tol * f.len * share, floor_x) || ep > std::max(tol * f.p_scale * share, floor_p)) &&
            sp.depth < 60) {
            if (++panels > kMostPanels) return false;
            stack.push_back({mid, sp.b, sp.depth + 1});
            stack.push_back({sp.a, mid, sp.depth + 1});
            continue;
        }
        if (full) {
            for (int i = 0; i < kN; ++i) {
                double rx2 = 0, rp2 = 0;
                for (int j = 0; j < kN; ++j) {
                    rx2 += k.run[i][j] * rt[j].x;
                    rp2 += k.run[i][j] * rt[j].p;
                }
                const double x = out.x + hw * rx2, p = out.p + hw * rp2, h = rt[i].h;
                const double w = hw * k.wk[i] * rt[i].x;  // dx at the node
                out.load += w * p;
                out.moment += w * x * p;
                out.web += w * rt[i].tau_web;
                out.blade -= w * (rt[i].tau_web + rt[i].grad * h);
                out.nodes.push_back({x, p, h, rt[i].grad, rt[i].grad_h * (f.m + f.c * rt[i].grad)});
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

bool Integrate(const LawFilm& f, const Map& mp, double tol, bool full, const std::vector<double>& marks, Pass& out) {
    out = Pass{};
    // The flow curve's table covers the stresses the last passes met.
    if (f.law->Table() && *f.met > f.law->Table()->Reach()) f.law->Cover(1.25 * *f.met);
    out.p = f.p_in;
    const double va = mp.plateau ? mp.theta : f.h_in, vb = VOf(mp, f.h_out);
    if (mp.plateau && !(vb > va)) return false;
    std::vector<std::pair<double, int>> cuts;
    auto cut_at = [&](double h, int i) {
        if (!std::isfinite(h)) return;
        if (mp.plateau && !((h - mp.r) * f.s > 0.0)) return;
        const double v = VOf(mp, h);
        if ((v - va) * (vb - v) > 0.0) cuts.emplace_back(v, i);
    };
    for (std::size_t i = 0; i < marks.size(); ++i) cut_at(marks[i], static_cast<int>(i));
    for (double k : f.kinks) cut_at(k * mp.q, -1);
    // On the plateau the integrands change only within some tens of units
    // of v below the exit's (further down e^v is below the rounding of h):
    // panels that double in length away from it up to 64.
    if (mp.plateau)
        for (double w = 1.0; w <= 64.0 && vb - w > va; w *= 2.0) cuts.emplace_back(vb - w, -1);
    std::sort(cuts.begin(), cuts.end());
    if (vb < va) std::reverse(cuts.begin(), cuts.end());
    out.marks.assign(marks.size(), {NAN, NAN, NAN, NAN, NAN});
    double from = va;
    for (const auto& [v, i] : cuts) {
        if (!Segment(f, mp, from, v, tol, full, out)) return false;
        if (i >= 0) out.marks[i] = {out.x, out.p, marks[i], 0.0, 0.0};
        from = v;
    }
    return Segment(f, mp, from, vb, tol, full, out);
}

struct Solution {
    Map map;
    Pass pass;
    double unknown_error = 0;
    double slope = NAN;  // the residual's slope in the unknown at the root (plateau)
};

// The residual in the unknown: by the exit's x on the plateau, by the
// exit's pressure or x (whichever fixes Q better) by the flow rate.
RootSample Residual(const LawFilm& f, bool plateau, double t, double tol) {

    const bool by_p = !plateau && std::abs(f.m) * f.len > f.c * f.p_scale;
    Pass pass;
    RootSample s;
    Map mp;
    try {
        mp = plateau ? PlateauMap(f, t) : FlowMap(t);
    } catch (const StudyError&) {
        s.value = NAN;
        return s;
    }
    if (!Integrate(f, mp, tol, false, {}, pass)) {
        s.value = NAN;
        return s;
    }
    s.value = by_p ? pass.p / f.p_scale : (pass.x - f.len) / f.len;
    s.slope = plateau ? NAN : by_p ? pass.dp / f.p_scale : pass.dx / f.len;
    s.error = by_p ? pass.err_p / f.p_scale : pass.err_x / f.len;
    return s;
}

// Newton's steps on the flow rate from `start` while they stay inside
// (lower, upper), until a step falls below Q's rounding.
bool Newton(const LawFilm& f, double start, double lower, double upper, double tol, double& t) {
    t = start;
    const double floor = 1e-15 * f.u * f.h_out;
    for (int it = 0; it < 12; ++it) {
        const RootSample s = Residual(f, false, t, tol);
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

bool SolveUnknown(const LawFilm& f, bool plateau, double start, double lower, double upper, double tol,
                  Solution& out, double step = 0) {
    start = std::clamp(start, lower, upper);
    double t;
    if (!plateau && Newton(f, start, lower, upper, tol, t)) {
        out.map = FlowMap(t);
        return true;
    }
    RootSearch search;
    search.start = start;
    search.lower = lower;
    search.upper = upper;
    search.step = step > 0 ? step : plateau ? 1.0 : 0.05 * std::max(std::abs(start), f.u * f.h_out);
    search.rel_tol = plateau ? 1e-14 : 1e-15;
    search.abs_tol = plateau ? 1e-13 : 0.0;
    search.f_tol = 0.01 * tol;
    search.max_evaluations = 80;
    const Root root = FindRoot([&](double x, double) { return Residual(f, plateau, x, tol); }, search);
    if (root.status != RootStatus::Solved) return false;
    out.map = plateau ? PlateauMap(f, root.t) : FlowMap(root.t);
    out.unknown_error = root.error;
    out.slope = root.slope;
    return true;
}

// Where the blade's stress changes sign (tau_blade = 0) at flow rate q,
// between the film's ends; NaN where it does not.
double BladeReversal(const LawFilm& f, double q) {
    const double lo = std::min(f.h_in, f.h_out), hi = std::max(f.h_in, f.h_out);
    if (f.law->ReversalIsProportional()) return q * hi / f.law->ReversalFlowRate(hi, LocalFlowLaw::Wall::Blade);
    auto miss = [&](double h) { return f.law->ReversalFlowRate(h, LocalFlowLaw::Wall::Blade) - q; };
    double a = lo, b = hi, fa = miss(a);
    if ((fa > 0.0) == (miss(b) > 0.0)) return NAN;
    for (int k = 0; k < 60 && b - a > 1e-15 * hi; ++k) {
        const double mid = 0.5 * (a + b), fm = miss(mid);
        if ((fm > 0.0) == (fa > 0.0)) a = mid, fa = fm;
        else b = mid;
    }
    return 0.5 * (a + b);
}

// The film at the rigid gap with exit gap h0, solved to `tol`.
bool SolveFilmOrThrow(const Case& c, LocalFlowLaw& law, LocalFlowLaw::Warm& warm, double& met, double h0, double tol,
                      const Solution* near, Solution& out) {
    const Gap gap(c.blade, h0, false);
    const double u = c.process.speed, comp = c.roll.cover_thickness / c.roll.cover_modulus, len = gap.Length();
    const double h1 = gap.InletGap();
    LawFilm f;
    f.law = &law;
    f.warm = &warm;
    f.met = &met;
    f.u = u;
    f.c = comp;
    f.m = (h0 - h1) / len;
    f.len = len;
    f.p_in = c.process.inlet_pressure;
    f.h_in = h1 + comp * f.p_in;
    f.h_out = h0;
    if (!(f.h_in > 0.0) || f.h_in == f.h_out || !(comp > 0.0)) return false;
    f.s = f.h_out > f.h_in ? 1 : -1;
    const double stress = law.StressScale(std::min(h0, h1));  // the drag's stress at the narrowest gap
    f.p_scale = std::abs(f.p_in) + 6.0 * stress * len * std::abs(h1 - h0) / (std::min(h0, h1) * (h0 + h1)) + 1e-300;
    if (law.ReversalIsProportional() && c.liquid.model == LiquidModel::PowerLaw && c.liquid.index != 1.0)
        for (auto wall : {LocalFlowLaw::Wall::Web, LocalFlowLaw::Wall::Blade})
            f.kinks.push_back(h0 / law.ReversalFlowRate(h0, wall));
    // The rigid plane slider's flow rate of a Newtonian liquid of the drag's
    // viscosity, with the pond's pressure: a start.
    const double mu = stress * std::min(h0, h1) / u;
    const double i2 = (1.0 / h1 - 1.0 / h0) / ((h0 - h1) / len);
    const double i3 = (1.0 / (h1 * h1) - 1.0 / (h0 * h0)) / (2.0 * (h0 - h1) / len);
    const double q0 = h0 == h1 ? 0.5 * u * h0 : (6.0 * mu * u * i2 + f.p_in) / (12.0 * mu * i3);
    auto marks = [&](const Map& mp) { return std::vector<double>{2.0 * mp.q / u, BladeReversal(f, mp.q)}; };
    double t;
    if (near && !near->map.plateau && Newton(f, near->map.q, -HUGE_VAL, HUGE_VAL, tol, t)) {
        out.map = FlowMap(t);
        if (Integrate(f, out.map, tol, true, marks(out.map), out.pass)) return true;
    }
    // On the plateau: one secant step with the slope of the solution nearby
    // (the same film to another tolerance: the step is some 1e-10 of the
    // unknown, its second-order error far below), else the root finder's
    // steps from it.
    if (near && near->map.plateau) {
        double start = near->map.theta, first = 1e-6;
        if (std::isfinite(near->slope) && near->slope != 0.0) {
            const RootSample at = Residual(f, true, near->map.theta, tol);
            const double step = -at.value / near->slope;
            if (std::isfinite(step) && std::abs(step) < 1e-6) {
                out.map = PlateauMap(f, near->map.theta + step);
                out.slope = near->slope;
                if (Integrate(f, out.map, tol, true, marks(out.map), out.pass)) return true;
            } else if (std::isfinite(step) && std::abs(step) < 1.0) {
                // Another film (a load mode's next exit gap): the finder from the step's end.
                start += step;
                first = std::max(1e-6, 0.1 * std::abs(step));
            }
        }
        if (SolveUnknown(f, true, start, -1e6, start + 1.0, tol, out, first) &&
            Integrate(f, out.map, tol, true, marks(out.map), out.pass))
            return true;
    }
    const double hi = std::max(f.h_in, f.h_out), lo = std::min(f.h_in, f.h_out);
    // A cover whose give is far below the rigid gap's rise: F keeps the
    // rigid slope's sign for every flow rate near the film's, no bounds.
    const double reach = 1e3 * Film::ExpectedStress(gap, law, f.p_in);
    if (std::abs(f.m) / comp * hi > reach) {
        if (!SolveUnknown(f, false, near ? near->map.q : q0, -HUGE_VAL, HUGE_VAL, tol, out)) return false;
        return Integrate(f, out.map, tol, true, marks(out.map), out.pass);
    }
    // The roots of F: Q = QOfRoot(r). Where Q's slope along them is positive
    // at the inlet's gap (s < 0), or the exit's root lies above the inlet's
    // (s > 0), the bound on Q is set at the inlet: the plateau.
    const double q_in = f.QOfRoot(f.h_in), q_out = f.QOfRoot(f.h_out);
    const bool plateau = f.s < 0 ? f.Gh(q_in, f.h_in) > 0.0 : q_out > q_in;
    if (plateau) {
        double top;
        if (f.s < 0) {
            // r up to where Q's slope along the roots turns (a double root of
            // F), and at most a few inlet gaps away: beyond, the flow rates
            // (the flow-rate branch) are far from any plateau, and the
            // stresses at r far beyond the liquid's tabulated ones.
            double d = 1e-3 * f.h_in;
            while (d < 2.0 * f.h_in && f.Gh(f.QOfRoot(f.h_in + 2.0 * d), f.h_in + 2.0 * d) > 0.0) d *= 2.0;
            top = std::log(d);
        } else {
            top = std::log((1.0 - 1e-9) * f.h_in);
        }
        const Map at = PlateauMap(f, top);
        Pass at_top;
        if (!Integrate(f, at, tol, false, {}, at_top)) return false;
        if (at_top.x < f.len) {
            double start = near && near->map.plateau ? near->map.theta : NAN;
            if (!std::isfinite(start)) {
                // The gap stands nearly at h_in over the film: x ~ (v_out - theta) / (c dG/dh).
                const Map m0 = PlateauMap(f, top - 1.0);
                Rates in;
                start = top - 1.0;
                if (RatesAt(f, m0, start, false, in)) start = std::log(std::abs(f.h_in - f.h_out)) - f.len / in.x;
            }
            if (!SolveUnknown(f, true, std::min(start, top), -1e6, top, tol, out)) return false;
        } else {
            const double bound = at.q;
            double start = near && !near->map.plateau ? near->map.q : q0;
            if (!(f.s * (bound - start) > 0.0)) start = bound - f.s * 0.01 * u * h0;
            if (!SolveUnknown(f, false, start, f.s < 0 ? bound : -HUGE_VAL, f.s < 0 ? HUGE_VAL : bound, tol, out))
                return false;
        }
    } else {
        double lower = -HUGE_VAL, upper = HUGE_VAL;
        if (f.s < 0) {
            // Q above the largest root's flow rate on the film: the ends, or
            // where it peaks between them (golden sections).
            double a = lo, b = hi;
            const double g = 0.5 * (std::sqrt(5.0) - 1.0);
            double x1 = b - g * (b - a), x2 = a + g * (b - a), f1 = f.QOfRoot(x1), f2 = f.QOfRoot(x2);
            for (int k = 0; k < 60 && b - a > 1e-13 * hi; ++k) {
                if (f1 > f2) b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a), f1 = f.QOfRoot(x1);
                else a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a), f2 = f.QOfRoot(x2);
            }
            lower = std::max({q_in, q_out, f1, f2});
        } else {
            upper = std::min(q_in, q_out);
        }
        const double margin = 1e-12 * std::max(std::abs(f.s < 0 ? lower : upper), u * h0);
        lower += margin;
        upper -= margin;
        double start = near && !near->map.plateau ? near->map.q : q0;
        if (!(start > lower && start < upper)) start = f.s < 0 ? lower + 0.01 * u * h0 : upper - 0.01 * u * h0;
        if (!SolveUnknown(f, false, start, lower, upper, tol, out)) return false;
    }
    return Integrate(f, out.map, tol, true, marks(out.map), out.pass);
}

bool SolveFilm(const Case& c, LocalFlowLaw& law, LocalFlowLaw::Warm& warm, double& met, double h0, double tol,
               const Solution* near, Solution& out) {
    try {
        return SolveFilmOrThrow(c, law, warm, met, h0, tol, near, out);
    } catch (const StudyError&) {
        return false;
    }
}

struct Figures {
    double q = 0, load = 0, moment = 0, web = 0, blade = 0, max_p = 0, max_at = 0, min_p = 0, min_at = 0;
    double back_at = NAN;  // where tau_blade changes sign
    double x_end = 0, p_end = 0;
};

Figures FiguresOf(const Case& c, double h0, const Solution& s) {
    Figures out;
    const Pass& p = s.pass;
    out.q = s.map.q;
    out.load = p.load;
    out.moment = p.moment;
    out.web = p.web;
    out.blade = p.blade;
    out.x_end = p.x;
    out.p_end = p.p;
    const double len = Gap(c.blade, h0, false).Length();
    // The pressure's extremes: the ends, and where G = 0 (h = 2Q/U for any
    // liquid: a uniform stress shears it uniformly).
    struct Cand {
        double x, p;
    };
    std::vector<Cand> cand{{0.0, c.process.inlet_pressure}, {len, 0.0}};
    if (std::isfinite(p.marks[0].x)) cand.push_back({p.marks[0].x, p.marks[0].p});
    out.back_at = p.marks[1].x;
    out.max_p = -HUGE_VAL;
    out.min_p = HUGE_VAL;
    for (const Cand& k : cand) {
        if (k.p > out.max_p || (k.p == out.max_p && k.x > out.max_at)) out.max_p = k.p, out.max_at = k.x;
        if (k.p < out.min_p || (k.p == out.min_p && k.x < out.min_at)) out.min_p = k.p, out.min_at = k.x;
    }
    return out;
}

// The pressure at x from the nodes: quintic Hermite between them, with
// dp/dx = G and d2p/dx2 = dG/dx.
std::vector<double> Stations(const Solution& s, const std::vector<double>& xs, const Node& in,
                             const Node& exit) {
    std::vector<Node> n;
    n.reserve(s.pass.nodes.size() + 2);
    n.push_back(in);
    for (const Node& k : s.pass.nodes)
        if (k.x > n.back().x) n.push_back(k);
    const double len = xs.back();
    while (n.size() > 1 && n.back().x >= len) n.pop_back();
    n.push_back(exit);
    std::vector<double> out;
    out.reserve(xs.size());
    std::size_t i = 0;
    for (double x : xs) {
        while (i + 2 < n.size() && x > n[i + 1].x) ++i;
        const Node &a = n[i], &b = n[i + 1];
        const double d = b.x - a.x, t = std::clamp((x - a.x) / d, 0.0, 1.0);
        const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
        const double h0b = 1 - 10 * t3 + 15 * t4 - 6 * t5, h1b = t - 6 * t3 + 8 * t4 - 3 * t5;
        const double h2b = 0.5 * (t2 - 3 * t3 + 3 * t4 - t5), h3b = 10 * t3 - 15 * t4 + 6 * t5;
        const double h4b = -4 * t3 + 7 * t4 - 3 * t5, h5b = 0.5 * (t3 - 2 * t4 + t5);
        out.push_back(h0b * a.p + h1b * d * a.g + h2b * d * d * a.gx + h3b * b.p + h4b * d * b.g + h5b * d * d * b.gx);
    }
    return out;
}

}  // namespace

std::optional<Result> SolveLawOnWinkler(const Case& c, bool tabulated) {
    if (c.roll.compliance != Compliance::Winkler || c.blade.shape != GapShape::Plane ||
        c.blade.mounting != Mounting::Rigid || c.process.mode == Mode::Target || !(c.roll.cover_thickness > 0.0))
        return std::nullopt;
    const bool loaded = c.process.mode == Mode::Load;
    if (loaded && !(c.blade.angle && *c.blade.angle > 0.0)) return std::nullopt;
    const double u = c.process.speed;
    LocalFlowLaw law(Rheology(c.liquid), u, tabulated);
    {
        const Gap gap(c.blade, c.blade.exit_gap, false);
        law.Cover(3.0 * Film::ExpectedStress(gap, law, c.process.inlet_pressure));
    }
    LocalFlowLaw::Warm warm;
    double met = 0;
    double h0 = c.blade.exit_gap, h0_error = 0;
    Solution coarse, fine, last;
    bool reuse = false;
    if (loaded) {
        // The exit gap whose film carries the load: a root in ln H0, by
        // secant steps (ln W nearly linear in ln H0, the rigid plane
        // slider's slope -2 to start).
        bool have = false, solved = false;
        double last_tol = 0, last_t = NAN;
        auto fn = [&](double t, double accuracy) -> double {
            Solution s;
            const double tol = std::clamp(0.01 * accuracy, kFine, kCoarse);
            // From the last trial's solution, or afresh where that start fails.
            if (!(have && SolveFilm(c, law, warm, met, std::exp(t), tol, &last, s)) &&
                !SolveFilm(c, law, warm, met, std::exp(t), tol, nullptr, s))
                return NAN;
            if (!(s.pass.load > 0.0)) return NAN;
            last = std::move(s);
            last_tol = tol;
            last_t = t;
            have = true;
            return std::log(last.pass.load / c.process.load);
        };
        double t0 = std::log(h0);
        double f0 = fn(t0, 1e-6), slope = -2.0;
        for (int it = 0; it < 14 && std::isfinite(f0); ++it) {
            const double step = -f0 / slope;
            const double t1 = t0 + std::clamp(step, -2.0, 2.0);
            if (!(t1 > std::log(1e-9) && t1 < std::log(1e-1))) break;
            const double f1 = fn(t1, std::max(1e-10, std::min(1e-6, 1e-3 * std::abs(step))));
            if (!std::isfinite(f1)) break;
            if (f1 != f0) slope = (f1 - f0) / (t1 - t0);
            if (!(slope < 0.0)) break;
            t0 = t1;
            f0 = f1;
            if (std::abs(f1) <= 1e-12 || (std::abs(step) <= 1e-13 && std::abs(f1) <= 1e-11)) {
                solved = true;
                h0 = std::exp(t0);
                reuse = last_tol == kFine && last_t == t0;
                h0_error = h0 * (std::abs(f1 / slope) + 10.0 * kFine);
                break;
            }
        }
        if (!solved) {
            // The bracketed finder; a load that even the narrowest exit gap
            // does not carry is refused here: the cover's give caps it.
            bool failed = false;
            auto sample = [&](double t, double accuracy) {
                RootSample out;
                out.value = fn(t, accuracy);
                out.error = 10.0 * std::clamp(0.01 * accuracy, kFine, kCoarse);
                if (!std::isfinite(out.value)) failed = true;
                return out;
            };
            RootSearch search;
            search.start = std::log(h0);
            search.step = 0.5;
            search.direction = -1;
            // Down to a thousandth of the given exit gap (or a nanometre):
            // there the cover's give has long outgrown the gap.
            search.lower = std::log(std::max(1e-9, 1e-3 * c.blade.exit_gap));
            search.upper = std::log(1e-1);
            search.rel_tol = 1e-15;
            search.abs_tol = 1e-14;
            search.f_tol = 1e-14;
            search.coarsest = 1e-6;
            search.finest = 1e-10;
            const Root root = FindRoot(sample, search);
            if (!failed && root.status == RootStatus::NoRootBelow) {
                const long most = std::lround(c.process.load * std::exp(root.at_end.value));
                throw StudyError(StudyError::Kind::NotConverged, "process.load",
                                 "No exit gap carries this blade load over the soft roll: however close the blade "
                                 "comes, the cover gives way and the film carries at most " +
                                     std::to_string(most) + " N/m.");
            }
            // A trial that failed, or no root: the mounting's bracketed search decides.
            if (failed || root.status != RootStatus::Solved) return std::nullopt;
            h0 = std::exp(root.t);
            h0_error = h0 * root.error;
            if (std::isfinite(root.slope) && root.slope != 0.0) h0_error += h0 * std::abs(root.at_end.value / root.slope);
            reuse = last_tol == kFine && last_t == root.t;
        }
    }
    if (loaded && reuse) fine = std::move(last);
    else if (!SolveFilm(c, law, warm, met, h0, kFine, loaded ? &last : nullptr, fine)) return std::nullopt;
    if (!SolveFilm(c, law, warm, met, h0, kCoarse, &fine, coarse)) return std::nullopt;
    const Gap gap(c.blade, h0, false);
    const double len = gap.Length(), comp = c.roll.cover_thickness / c.roll.cover_modulus;
    const double m = (h0 - gap.InletGap()) / len;
    const Figures a = FiguresOf(c, h0, coarse), b = FiguresOf(c, h0, fine);
    auto err = [](double f, double g) { return std::abs(f - g) + 1e-12 * std::abs(f); };
    const double scale_p = std::max(std::abs(b.max_p), std::abs(b.min_p));
    // Not certified: the exit's x or p missed by more than the solves' agreement.
    if (!(std::abs(b.x_end - len) <= 1e-9 * len) || !(std::abs(b.p_end) <= 1e-9 * scale_p) ||
        !(err(b.q, a.q) <= 1e-9 * std::abs(b.q)) || !(err(b.load, a.load) <= 1e-8 * std::abs(b.load)))
        return std::nullopt;

    Result r;
    r.inputs = c;
    r.inputs.blade.exit_gap = h0;
    const double q = b.q;
    r.flow_rate = q;
    r.wet_thickness = q / u;
    r.exit_gap = h0;
    r.inlet_gap = gap.InletGap() + comp * c.process.inlet_pressure;
    const Liquid& l = c.liquid;
    SetCoatWeights(r, l);
    if (l.density)
        r.reduced_reynolds = ReducedReynolds(*l.density, u, r.exit_gap, Rheology(l).Viscosity(u / r.exit_gap), len);
    r.load = b.load;
    r.centre_of_pressure = b.moment / b.load;
    r.max_pressure = b.max_p;
    r.max_pressure_at = b.max_at;
    r.min_pressure = b.min_p;
    r.min_pressure_at = b.min_at;
    r.web_shear_force = b.web;
    r.blade_shear_force = b.blade;
    // In load mode the exit gap's error moves every figure: by at most three
    // times its relative error (the plane slider's W ~ H0^-2, Q ~ H0).
    const double shift = 3.0 * h0_error / h0, q_from_h0 = shift * std::abs(q);
    // Sums of parts of either sign round to a share of the parts' size; the
    // local solves add their own noise.
    const double load_floor = 1e-11 * scale_p * len;
    const double shear_floor = 1e-11 * (std::abs(b.web) + std::abs(b.blade));
    const double load_error = err(b.load, a.load) + load_floor + shift * std::abs(b.load);
    const double moment_error = std::abs(b.moment - a.moment) + load_floor * len + shift * std::abs(b.moment);
    r.errors = {err(q, a.q) + q_from_h0,
                (err(q, a.q) + q_from_h0) / u,
                load_error,
                (moment_error + std::abs(r.centre_of_pressure) * load_error) / std::abs(b.load) + 1e-12 * len,
                err(b.max_p, a.max_p) + (1e-12 + shift) * scale_p,
                err(b.min_p, a.min_p) + (1e-12 + shift) * scale_p,
                err(b.web, a.web) + shear_floor + shift * std::abs(b.web),
                err(b.blade, a.blade) + shear_floor + shift * std::abs(b.blade)};
    if (loaded) r.errors.exit_gap = h0_error + 1e-15 * h0;
    auto rel = [](double e, double v) { return v != 0.0 ? e / std::abs(v) : 0.0; };
    r.error_estimate = std::max({rel(r.errors.flow_rate, q), rel(r.errors.load, r.load),
                                 rel(r.errors.centre_of_pressure, r.centre_of_pressure),
                                 rel(r.errors.web_shear_force, r.web_shear_force),
                                 rel(r.errors.blade_shear_force, r.blade_shear_force),
                                 rel(r.errors.exit_gap, h0)});

    // dh/dx = m + c G: its largest size over the ends and the nodes.
    LocalFlowLaw::Warm none;
    LocalFlow at_in, at_out;
    try {
        at_in = law.Invert(q, r.inlet_gap, &none, true);
        at_out = law.Invert(q, h0, &none, true);
    } catch (const StudyError&) {
        return std::nullopt;
    }
    const double g_in = at_in.gradient, g_out = at_out.gradient;
    r.gap_slope = std::max(std::abs(m + comp * g_in), std::abs(m + comp * g_out));
    for (const Node& k : fine.pass.nodes) r.gap_slope = std::max(r.gap_slope, std::abs(m + comp * k.g));
    // Backflow under the blade where its wall stress is positive.
    auto back = [&](double h) {
        try {
            return law.Invert(q, h, &none).tau_blade > 0.0;
        } catch (const StudyError&) {
            return false;
        }
    };
    const bool back_in = back(r.inlet_gap), back_out = back(h0);
    if (back_in && back_out) r.backflow.emplace_back(0.0, len);
    else if (back_in) r.backflow.emplace_back(0.0, std::isfinite(b.back_at) ? b.back_at : len);
    else if (back_out) r.backflow.emplace_back(std::isfinite(b.back_at) ? b.back_at : 0.0, len);

    CoverDeflection cover;
    for (int k = 0; k <= 200; ++k) cover.x.push_back(len * k / 200.0);
    cover.pressure = Stations(fine, cover.x, {0.0, c.process.inlet_pressure, r.inlet_gap, g_in, at_in.dgradient_dh * (m + comp * g_in)},
                              {len, 0.0, h0, g_out, at_out.dgradient_dh * (m + comp * g_out)});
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
