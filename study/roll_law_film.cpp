#include "study/roll_law_film.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "study/film.h"
#include "study/gap.h"
#include "study/local_flow.h"
#include "study/monotone_root.h"
#include "study/rheology.h"
#include "study/roll_quadrature.h"
#include "study/study.h"

namespace velmora::study::roll_law {

namespace {

using roll_quadrature::kEps;
using roll_quadrature::kN;
using roll_quadrature::Kronrod;
using roll_quadrature::Rule;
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
    // The residuals already computed on this film (the finders' last points
    // and a failed Newton's start are asked for again).
    struct Seen {
        bool plateau;
        double t, tol;
        RootSample sample;
    };
    mutable std::vector<Seen> seen;
    // The flow rate at which F vanishes at h.
    double QOfRoot(double r) const { return law->FlowRate(-m / c, r); }
    // dG/dh at (q, h): its sign is that of Q's slope along the roots of F.
    double Gh(double q, double h) const { return law->Invert(q, h, nullptr, true).dgradient_dh; }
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


// The residual in the unknown: by the exit's x on the plateau, by the
// exit's pressure or x (whichever fixes Q better) by the flow rate.
RootSample ResidualOnce(const LawFilm& f, bool plateau, double t, double tol) {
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

RootSample Residual(const LawFilm& f, bool plateau, double t, double tol) {
    for (const LawFilm::Seen& k : f.seen)
        if (k.plateau == plateau && k.t == t && k.tol == tol) return k.sample;
    const RootSample s = ResidualOnce(f, plateau, t, tol);
    f.seen.push_back({plateau, t, tol, s});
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

// On the plateau the exit's x is nearly linear in theta (the gap stands
// near r over most of the film, x ~ (v_out - theta) / (c dG/dh)): secant
// steps from `start`, the second point `first` toward the root, until a
// step falls below theta's resolution or the residual below the finder's
// tolerance; false where a residual fails, the slope is not negative or a
// step leaves (lower, upper) (the bracketed finder then decides).
bool Secant(const LawFilm& f, double start, double lower, double upper, double tol, double first, double& t,
            double& slope) {
    RootSample a = Residual(f, true, start, tol);
    if (!std::isfinite(a.value)) return false;
    double ta = start, tb = start + (a.value > 0.0 ? first : -first);
    if (!(tb > lower && tb < upper)) tb = 0.5 * (ta + (a.value > 0.0 ? upper : lower));
    for (int it = 0; it < 16; ++it) {
        const RootSample b = Residual(f, true, tb, tol);
        if (!std::isfinite(b.value) || b.value == a.value) return false;
        const double s = (b.value - a.value) / (tb - ta);
        if (!(s < 0.0)) return false;
        if (std::abs(b.value) <= 0.01 * tol) {
            t = tb;
            slope = s;
            return true;
        }
        const double next = tb - b.value / s, step = next - tb;
        if (!(next > lower && next < upper)) return false;
        if (std::abs(step) <= 1e-14 * std::abs(tb) + 1e-13) {
            t = next;
            slope = s;
            return true;
        }
        ta = tb;
        a = b;
        tb = next;
    }
    return false;
}

bool SolveUnknown(const LawFilm& f, bool plateau, double start, double lower, double upper, double tol,
                  Solution& out, double step = 0) {
    start = std::clamp(start, lower, upper);
    double t, slope;
    if (!plateau && Newton(f, start, lower, upper, tol, t)) {
        out.map = FlowMap(t);
        return true;
    }
    if (plateau && start < upper && Secant(f, start, lower, upper, tol, step > 0 ? step : 1.0, t, slope)) {
        out.map = PlateauMap(f, t);
        out.slope = slope;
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
    out.h0 = h0;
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
            // The same film to another tolerance: the full pass at its root.
            // Where the exit's x meets the film's length as closely as the
            // finder asks, that pass stands, with the flow rate of the root
            // one secant step on (on the plateau Q is the figure that the
            // unknown moves most; the step stays in the two solves'
            // difference). Not for another film: near a load mode's root its
            // flow rate would then stand still in H0.
            double miss = NAN;
            if (near->h0 == h0) {
                try {
                    const Map here = PlateauMap(f, near->map.theta);
                    if (Integrate(f, here, tol, true, marks(here), out.pass)) {
                        miss = (out.pass.x - f.len) / f.len;
                        if (std::abs(miss) <= 0.01 * tol) {
                            out.map = PlateauMap(f, near->map.theta - miss / near->slope);
                            out.slope = near->slope;
                            return true;
                        }
                    }
                } catch (const StudyError&) {
                    // A local solve that failed: the residual and the finder decide.
                }
            }
            if (!std::isfinite(miss)) miss = Residual(f, true, near->map.theta, tol).value;
            const double step = -miss / near->slope;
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

}  // namespace

bool SolveFilm(const Case& c, LocalFlowLaw& law, LocalFlowLaw::Warm& warm, double& met, double h0, double tol,
               const Solution* near, Solution& out) {
    try {
        return SolveFilmOrThrow(c, law, warm, met, h0, tol, near, out);
    } catch (const StudyError&) {
        return false;
    }
}

}  // namespace velmora::study::roll_law
