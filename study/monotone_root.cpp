#include "study/monotone_root.h"

#include <algorithm>
#include <cmath>

namespace velmora::study {

namespace {

int SignOf(const RootSample& r, double f_tol) {
    if (std::abs(r.value) <= std::fmax(r.error, f_tol)) return 0;
    return r.value > 0.0 ? 1 : -1;
}

bool HasSlope(const RootSample& r) { return std::isfinite(r.slope) && r.slope != 0.0; }

}  // namespace

Root FindRoot(const RootFunction& f, const RootSearch& s) {
    Root out;
    auto tol = [&](double t) { return s.abs_tol + s.rel_tol * std::abs(t); };
    // A sample whose sign is lost in its error is taken again more finely.
    auto sample = [&](double t, double accuracy) {
        RootSample r = f(t, accuracy);
        ++out.evaluations;
        while (std::isfinite(r.value) && std::abs(r.value) <= r.error && accuracy > s.finest &&
               out.evaluations < s.max_evaluations) {
            accuracy = std::fmax(s.finest, 1e-3 * accuracy);
            r = f(t, accuracy);
            ++out.evaluations;
        }
        return r;
    };
    auto solved_at = [&](double t, const RootSample& r, double error) {
        out.t = t;
        out.at_end = r;
        out.status = RootStatus::Solved;
        if (HasSlope(r)) out.slope = r.slope;
        const double noise = HasSlope(r) ? r.error / std::abs(r.slope) : 0.0;
        out.error = std::fmax(error, noise);
        return out;
    };
    auto failed = [&](double t, const RootSample& r) {
        out.t = t;
        out.at_end = r;
        out.status = RootStatus::Failed;
        return out;
    };

    // Bracket: from the start, steps that at least double, toward the root.
    double ta = std::clamp(s.start, s.lower, s.upper);
    RootSample fa = sample(ta, s.coarsest);
    if (!std::isfinite(fa.value)) return failed(ta, fa);
    int sa = SignOf(fa, s.f_tol);
    if (sa == 0) return solved_at(ta, fa, tol(ta));
    int rising = s.direction;
    if (rising == 0 && HasSlope(fa)) rising = fa.slope > 0 ? 1 : -1;
    bool probing = rising == 0;
    // Without a known direction both sides of the start are searched before
    // the root is declared out of reach (a function that is not monotone).
    bool other_side = rising == 0 && s.direction == 0;
    const double t_start = ta;
    const RootSample f_start = fa;
    Root first_end;
    int dir = probing ? 1 : ((sa > 0) == (rising > 0) ? -1 : 1);
    double step = std::abs(s.step), tb = ta;
    RootSample fb = fa;
    int sb = sa;
    // The previous sample on the same side: its secant predicts the root.
    double t_last = NAN, v_last = NAN;
    // The last step on one side at least halved |f| (follow_slope).
    bool converging = true;
    while (sb == sa) {
        if (out.evaluations >= s.max_evaluations) return failed(tb, fb);
        const double limit = dir > 0 ? s.upper : s.lower;
        if (tb == limit) {
            Root end = out;
            end.t = tb;
            end.at_end = fb;
            end.status = dir > 0 ? RootStatus::NoRootAbove : RootStatus::NoRootBelow;
            if (other_side) {
                other_side = probing = false;
                first_end = end;
                dir = -dir;
                ta = tb = t_start;
                fa = fb = f_start;
                step = std::abs(s.step);
                t_last = v_last = NAN;
                converging = true;
                continue;
            }
            // Both sides searched in vain: a root between two of the steps
            // (a function that turns) is looked for on a grid over the range.
            bool found = false;
            if (s.scan > 1 && std::isfinite(s.lower) && std::isfinite(s.upper)) {
                double tp = s.lower;
                RootSample fp = sample(tp, s.coarsest);
                // The grid point nearest to a root, for a turn between points.
                int nearest = 0, scanned = 0;
                double nearest_value = std::abs(fp.value);
                for (int k = 1; k <= s.scan && !found && std::isfinite(fp.value); ++k) {
                    const double tq = s.lower + (s.upper - s.lower) * k / s.scan;
                    const RootSample fq = sample(tq, s.coarsest);
                    if (!std::isfinite(fq.value)) break;
                    scanned = k;
                    if (std::abs(fq.value) < nearest_value) {
                        nearest_value = std::abs(fq.value);
                        nearest = k;
                    }
                    const int sp = SignOf(fp, s.f_tol), sq = SignOf(fq, s.f_tol);
                    if (sq == 0) return solved_at(tq, fq, tol(tq));
                    if (sp != 0 && sq != sp) {
                        ta = tp;
                        fa = fp;
                        sa = sp;
                        tb = tq;
                        fb = fq;
                        sb = sq;
                        found = true;
                    }
                    tp = tq;
                    fp = fq;
                }
                // One sign over the whole grid, nearest to zero inside it: the
                // function turns there and may cross zero between two grid
                // points (two close roots). The turn is found by a golden-
                // section search on the finest samples; where it crosses, it
                // brackets the root on its side nearer the start.
                if (!found && nearest > 0 && nearest < scanned) {
                    const double cell = (s.upper - s.lower) / s.scan;
                    const int side = sa;  // every sample has this sign
                    auto level = [&](double t, RootSample& r) {
                        r = sample(t, s.finest);
                        return side * r.value;  // minimised toward the other sign
                    };
                    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
                    double a = s.lower + cell * (nearest - 1), b = s.lower + cell * (nearest + 1);
                    double c = b - g * (b - a), d = a + g * (b - a);
                    RootSample rc, rd;
                    double lc = level(c, rc), ld = level(d, rd);
                    for (int k = 0; k < 60 && std::isfinite(lc) && std::isfinite(ld); ++k) {
                        if (SignOf(rc, s.f_tol) != side || SignOf(rd, s.f_tol) != side) break;
                        if (lc < ld) {
                            b = d;
                            d = c;
                            rd = rc;
                            ld = lc;
                            c = b - g * (b - a);
                            lc = level(c, rc);
                        } else {
                            a = c;
                            c = d;
                            rc = rd;
                            lc = ld;
                            d = a + g * (b - a);
                            ld = level(d, rd);
                        }
                        if (b - a <= tol(0.5 * (a + b))) break;
                    }
                    for (const auto& [t, r] : {std::pair{c, rc}, std::pair{d, rd}}) {
                        if (found || !std::isfinite(r.value)) continue;
                        const int sr = SignOf(r, s.f_tol);
                        if (sr == 0) return solved_at(t, r, tol(t));
                        if (sr != side) {
                            // The crossing on the side of the start.
                            const double edge = t_start < t ? s.lower + cell * (nearest - 1)
                                                            : s.lower + cell * (nearest + 1);
                            ta = edge;
                            fa = sample(edge, s.finest);
                            sa = SignOf(fa, s.f_tol);
                            tb = t;
                            fb = r;
                            sb = sr;
                            found = sa != 0 && sa != sb;
                        }
                    }
                }
            }
            if (found) break;
            // Of the two ends, the one nearer the root.
            if (first_end.status != RootStatus::Failed && std::abs(first_end.at_end.value) < std::abs(fb.value)) {
                first_end.evaluations = out.evaluations;
                return first_end;
            }
            return end;
        }
        // Past the root that the slope (given, secant or guessed) predicts,
        // by half again (f's own slope: by the search's overshoot); never
        // less than a tenth of a step that doubles (follow_slope: unless the
        // Newton steps converge).
        double slope = fb.slope;
        if (!HasSlope(fb)) slope = std::isfinite(t_last) && v_last != fb.value ? (fb.value - v_last) / (tb - t_last)
                                                                                : s.slope_guess;
        double len = step;
        bool to_limit = false;
        if (std::isfinite(slope) && slope != 0.0) {
            const double newton = -fb.value / slope;
            const double past = HasSlope(fb) ? s.overshoot : 1.5;
            const bool own = s.follow_slope && HasSlope(fb);
            if (own && converging && std::abs(newton) <= tol(tb)) {
                // A Newton step this small: the sample taken is the root, to within it.
                return solved_at(tb, fb, std::abs(newton));
            }
            if (newton * dir > 0.0) {
                len = std::clamp(past * std::abs(newton), own && converging ? 0.0 : 0.1 * step, 4.0 * step);
                to_limit = own && std::abs(newton) >= std::abs(limit - tb);
            }
        }
        double next = to_limit ? limit : tb + dir * len;
        next = dir > 0 ? std::fmin(next, s.upper) : std::fmax(next, s.lower);
        const RootSample fn = sample(next, s.coarsest);
        if (!std::isfinite(fn.value)) return failed(next, fn);
        const int sn = SignOf(fn, s.f_tol);
        if (sn == 0) return solved_at(next, fn, tol(next));
        if (probing && sn == sb && std::abs(fn.value) > std::abs(fb.value)) {
            // Moving away from the root: turn round, from the start.
            probing = false;
            dir = -dir;
            tb = ta;
            fb = fa;
            t_last = next;
            v_last = fn.value;
            step *= 2.0;
            continue;
        }
        if (sn == sb) {
            probing = false;
            converging = std::abs(fn.value) <= 0.5 * std::abs(fb.value);
            ta = tb;
            fa = fb;
        }
        t_last = tb;
        v_last = fb.value;
        tb = next;
        fb = fn;
        sb = sn;
        step *= 2.0;
    }

    // Polish inside [a, b]: Newton (or secant) steps from the newest point c,
    // Illinois where they leave the bracket or it does not halve in two steps.
    double a = ta, b = tb, va = fa.value, vb = fb.value;
    const int s_a = sa;
    double c = tb, prev = ta;
    RootSample fc = fb, fprev = fa;
    double width_ref = std::abs(b - a);
    int since_halving = 0, last_side = 0;
    double last_move = HUGE_VAL;
    while (true) {
        const double width = std::abs(b - a);
        if (width <= tol(c)) {
            out.slope = (vb - va) / (b - a);
            return solved_at(c, fc, width);
        }
        if (out.evaluations >= s.max_evaluations) return failed(c, fc);
        double cand = NAN;
        if (HasSlope(fc)) cand = c - fc.value / fc.slope;
        else if (fc.value != fprev.value) cand = c - fc.value * (c - prev) / (fc.value - fprev.value);
        const double lo = std::fmin(a, b), hi = std::fmax(a, b);
        bool fast = std::isfinite(cand) && cand > lo && cand < hi && since_halving < 2;
        if (fast && std::abs(cand - c) <= tol(c) && HasSlope(fc)) {
            // A Newton step this small: the root is known to well within it
            // (follow_slope: the sample taken stands for it).
            out.slope = fc.slope;
            return solved_at(s.follow_slope ? c : cand, fc, std::abs(cand - c));
        }
        if (!fast) {
            cand = b - vb * (b - a) / (vb - va);
            // Bisection once three steps have not halved it.
            if (!(cand > lo && cand < hi) || since_halving >= 3) cand = 0.5 * (a + b);
        }
        const double accuracy = std::clamp(0.01 * std::abs(cand - c) / (std::abs(cand) + s.abs_tol + 1e-300),
                                           s.finest, s.coarsest);
        const RootSample fn = sample(cand, accuracy);
        if (!std::isfinite(fn.value)) return failed(cand, fn);
        const int sn = SignOf(fn, s.f_tol);
        if (sn == 0) {
            out.slope = HasSlope(fn) ? fn.slope : (vb - va) / (b - a);
            return solved_at(cand, fn, std::fmax(tol(cand), 0.0));
        }
        // A Newton step less than half the one before converges as well as
        // a bracket that halves (from one side the bracket's far end stays).
        const double moved = std::abs(cand - c);
        const bool shrinking = fast && HasSlope(fc) && moved <= 0.5 * last_move;
        last_move = moved;
        const int side = sn == s_a ? 1 : 2;
        if (side == 1) {
            a = cand;
            va = fn.value;
            if (last_side == 1) vb *= 0.5;
        } else {
            b = cand;
            vb = fn.value;
            if (last_side == 2) va *= 0.5;
        }
        last_side = side;
        ++since_halving;
        if (std::abs(b - a) <= 0.5 * width_ref || shrinking) {
            width_ref = std::abs(b - a);
            since_halving = 0;
        }
        prev = c;
        fprev = fc;
        c = cand;
        fc = fn;
    }
}

Root FindRoot(const std::function<double(double)>& f, const RootSearch& search) {
    return FindRoot([&](double t, double) { return RootSample{f(t), NAN, 0.0}; }, search);
}

}  // namespace velmora::study
