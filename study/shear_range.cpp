#include "study/shear_range.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "study/film.h"
#include "study/flow_curve_table.h"
#include "study/gap.h"
#include "study/local_flow.h"

namespace velmora::study {

namespace {

// The largest |du/dy| of the cross-section at x for the flow rate q.
class SectionRate {
public:
    SectionRate(const Result& r, std::shared_ptr<FlowCurveTable> table)
        : r_(r),
          gap_(r.inputs.blade, r.exit_gap, r.inputs.process.mode != Mode::Gap),
          rheology_(r.inputs.liquid),
          law_(rheology_, r.inputs.process.speed, true, std::move(table)) {
        law_.Cover(Film::ExpectedStress(gap_, law_, r.inputs.process.inlet_pressure));
    }

    double Length() const { return gap_.Length(); }
    // Not const: the local solves start from the last state (warm_).
    double operator()(double x, double q) {
        const LocalFlow state = law_.Invert(q, Height(x), &warm_);
        const double tau = std::max(std::abs(state.tau_web), std::abs(state.tau_blade));
        // The flow curve table's rate where it holds it (to 1e-13), the
        // flow curve's own inversion elsewhere.
        double rate = 0, slope = 0;
        const FlowCurveTable* table = law_.Table().get();
        if (!(table && table->RateAt(tau, rate))) rheology_.Rate(tau, rate, slope);
        return std::abs(rate);
    }
    // Whether the gap is the blade's own (no cover's deflection).
    bool Rigid() const { return !(r_.cover && r_.cover->x.size() >= 2); }
    const Gap& BladeGap() const { return gap_; }
    double Viscosity(double rate) const { return rheology_.Viscosity(rate); }

private:
    // The gap, widened by a soft cover's deflection (linear between its stations).
    double Height(double x) const {
        double h = gap_(x);
        if (r_.cover && r_.cover->x.size() >= 2) {
            const auto& xs = r_.cover->x;
            const auto& d = r_.cover->deflection;
            const std::size_t k = std::clamp<std::size_t>(
                std::size_t(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin()), 1, xs.size() - 1);
            const double f = std::clamp((x - xs[k - 1]) / (xs[k] - xs[k - 1]), 0.0, 1.0);
            h += d[k - 1] + f * (d[k] - d[k - 1]);
        }
        return h;
    }
    const Result& r_;
    Gap gap_;
    Rheology rheology_;
    LocalFlowLaw law_;
    LocalFlowLaw::Warm warm_;
};

struct Extreme {
    double x, value, spread;  // spread: the values' difference across the last bracket
};

// The lowest (sign +1) or highest (sign -1) of f on [0, L]: each station
// that is a local extreme of the stations refined between its neighbours
// (which holds an extreme when f is unimodal there, a kink such as where
// the two walls' rates cross too), the best of them. The refinement is
// Brent's: parabolic steps through the three best points where f is smooth,
// golden-section steps where they do not shrink the bracket (a kink), from
// the station's own value, until the bracket is 1e-10 L wide.
// `tol`: a quarter of the last bracket's width.
template <class F>
Extreme Find(const F& f, const std::vector<double>& xs, const std::vector<double>& values, double sign, double tol) {
    const std::size_t n = xs.size();
    Extreme best{xs[0], sign * INFINITY, 0.0};
    constexpr double kGolden = 0.3819660112501051;  // (3 - sqrt 5) / 2
    for (std::size_t i = 0; i < n; ++i) {
        const bool left = i == 0 || sign * values[i] <= sign * values[i - 1];
        const bool right = i + 1 == n || sign * values[i] <= sign * values[i + 1];
        if (!left || !right) continue;
        double a = xs[i > 0 ? i - 1 : 0], b = xs[std::min(i + 1, n - 1)];
        // x the best point, w the second best, v the one before w; g = sign f.
        double x = xs[i], w = x, v = x;
        double gx = sign * values[i], gw = gx, gv = gx;
        double step = 0.0, before = 0.0;
        if (i == 0 || i + 1 == n) {
            // At an end of the blade: if f still falls towards the end just
            // inside it, the end is the unimodal piece's extreme.
            const double u = i == 0 ? x + 2.0 * tol : x - 2.0 * tol;
            const double gu = sign * f(u);
            if (gu >= gx) {
                const Extreme e{x, sign * gx, std::abs(gu - gx)};
                if (sign * e.value < sign * best.value) best = e;
                continue;
            }
            (i == 0 ? b : a) = u;
            w = x, gw = gx, x = u, gx = gu;
        }
        for (int k = 0; k < 100; ++k) {
            const double mid = 0.5 * (a + b);
            if (std::abs(x - mid) <= 2.0 * tol - 0.5 * (b - a)) break;
            bool golden = true;
            if (std::abs(before) > tol) {
                const double r = (x - w) * (gx - gv);
                double q = (x - v) * (gx - gw);
                double p = (x - v) * q - (x - w) * r;
                q = 2.0 * (q - r);
                if (q > 0.0) p = -p;
                q = std::abs(q);
                const double older = before;
                before = step;
                if (std::abs(p) < std::abs(0.5 * q * older) && p > q * (a - x) && p < q * (b - x)) {
                    step = p / q;
                    const double u = x + step;
                    if (u - a < 2.0 * tol || b - u < 2.0 * tol) step = mid > x ? tol : -tol;
                    golden = false;
                }
            }
            if (golden) {
                before = x >= mid ? a - x : b - x;
                step = kGolden * before;
            }
            const double u = std::abs(step) >= tol ? x + step : x + (step > 0.0 ? tol : -tol);
            const double gu = sign * f(u);
            if (gu <= gx) {
                (u >= x ? a : b) = x;
                v = w, gv = gw, w = x, gw = gx, x = u, gx = gu;
            } else {
                (u < x ? a : b) = u;
                if (gu <= gw || w == x) {
                    v = w, gv = gw, w = u, gw = gu;
                } else if (gu <= gv || v == x || v == w) {
                    v = u, gv = gu;
                }
            }
        }
        // The spread: the values' differences across the last bracket.
        const Extreme e{x, sign * gx, std::abs(gw - gx) + std::abs(gv - gx)};
        if (sign * e.value < sign * best.value) best = e;
    }
    return best;
}

// A Newtonian liquid's largest rate of a cross-section, a function of h
// alone: with y = 1/h the wall stresses over mu are 6 Q y^2 - 4 U y (web)
// and 6 Q y^2 - 2 U y (blade, sign turned).
double NewtonianRate(double q, double u, double h) {
    const double y = 1.0 / h, a = 6.0 * q * y * y;
    return std::max(std::abs(a - 4.0 * u * y), std::abs(a - 2.0 * u * y));
}

// A place where the gap is h (h within the gap's range).
double WhereTheGapIs(const Gap& gap, double h) {
    double best = 0.0, miss = INFINITY;
    auto offer = [&](double x) {
        if (std::abs(gap(x) - h) < miss) best = x, miss = std::abs(gap(x) - h);
    };
    for (const double x : gap.Breaks()) offer(x);
    if (miss == 0.0) return best;  // at a break: the ends, a table's knots
    gap.VisitAbove(h, [&](double a, double b) { offer(a), offer(b); });
    return best;
}

// Over a rigid gap the extremes of NewtonianRate lie at the gap's own
// extremes or where a wall's stress is stationary (y = U/3Q, U/6Q) or zero
// (2U/3Q, U/3Q), or where the two walls' stresses are equal in size (U/2Q):
// the lowest and highest of those, exactly. The viscosity is the liquid's.
ShearRange NewtonianShearRange(const Result& r, double q, double u) {
    const Gap gap(r.inputs.blade, r.exit_gap, r.inputs.process.mode != Mode::Gap);
    const double lo = gap.MinGap(), hi = gap.MaxGap();
    double low = INFINITY, high = -INFINITY, h_low = lo, h_high = lo;
    for (const double h : {lo, hi, 3.0 * q / u, 6.0 * q / u, 1.5 * q / u, 2.0 * q / u}) {
        if (!(h >= lo && h <= hi)) continue;
        const double v = NewtonianRate(q, u, h);
        if (v < low) low = v, h_low = h;
        if (v > high) high = v, h_high = h;
    }
    // Each rate's error: the flow rate's carried through, the solved gap's
    // and speed's (as in the general path below) and the rounding.
    const double moved = 4.0 * (r.errors.exit_gap / r.exit_gap + r.errors.speed / u);
    const double dq = std::max(r.errors.flow_rate, 1e-15 * q);
    const auto error = [&](double h, double v) {
        return std::abs(NewtonianRate(q + dq, u, h) - v) + moved * v + 16.0 * 2.220446049250313e-16 * v;
    };
    ShearRange s;
    s.min_rate = low, s.min_rate_at = WhereTheGapIs(gap, h_low), s.errors.min_rate = error(h_low, low);
    s.max_rate = high, s.max_rate_at = WhereTheGapIs(gap, h_high), s.errors.max_rate = error(h_high, high);
    const double mu = r.inputs.liquid.viscosity;
    s.min_viscosity = s.max_viscosity = mu;
    s.errors.min_viscosity = s.errors.max_viscosity = 1e-13 * mu;
    return s;
}

}  // namespace

ShearRange ComputeShearRange(const Result& r, std::shared_ptr<FlowCurveTable> table) {
    const double q = r.flow_rate, u = r.inputs.process.speed;
    if (r.inputs.liquid.model == LiquidModel::Newtonian && !r.cover)
        return NewtonianShearRange(r, q, u);
    SectionRate rate(r, std::move(table));
    const double length = rate.Length();
    const auto at = [&](double x) { return rate(x, q); };
    // The largest rate of a cross-section is that of the larger wall stress,
    // smooth in x except where the gap has a break or the two walls'
    // stresses cross. They cross only where G = 0, i.e. where h = 2 Q / U
    // (equal and opposite stresses would make the velocity symmetric about
    // mid-gap, u(h) = u(0) = U). Over a rigid gap those places are known:
    // the blade is searched piece by piece between them, each piece's ends
    // taken as its candidates as the blade's ends are. (A cover's
    // deflection moves them: there the whole blade is one piece.)
    std::vector<double> cuts{0.0, length}, crossings;
    if (rate.Rigid()) {
        for (const double x : rate.BladeGap().Breaks()) cuts.push_back(x);
        for (const auto& [a, b] : rate.BladeGap().Above(2.0 * q / u))
            for (const double x : {a, b})
                if (x > 0.0 && x < length) crossings.push_back(x);
        cuts.insert(cuts.end(), crossings.begin(), crossings.end());
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<double> kept{0.0};
    for (const double x : cuts)
        if (x > kept.back() + 1e-9 * length && x < length * (1.0 - 1e-9)) kept.push_back(x);
    kept.push_back(length);
    // 25 stations along the blade in all, at least 3 a piece.
    constexpr int kStations = 25;
    const double tol = 0.25e-10 * length;
    Extreme low{0.0, INFINITY, 0.0}, high{0.0, -INFINITY, 0.0};
    std::vector<double> xs, values;
    double left_value = at(0.0);
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        const double a = kept[k], b = kept[k + 1];
        const int n = std::max(3, static_cast<int>(std::lround((kStations - 1) * (b - a) / length)) + 1);
        xs.assign(n, 0.0);
        values.assign(n, 0.0);
        for (int i = 0; i < n; ++i) {
            xs[i] = i + 1 == n ? b : a + (b - a) * double(i) / (n - 1);
            values[i] = i == 0 ? left_value : at(xs[i]);
        }
        left_value = values.back();
        const Extreme lo = Find(at, xs, values, +1.0, tol), hi = Find(at, xs, values, -1.0, tol);
        if (lo.value < low.value) low = lo;
        if (hi.value > high.value) high = hi;
    }
    // Each rate's error: the flow rate's error carried through the local
    // solve, the solved gap's and speed's (the rates go as U/h, the wall
    // stresses up to U/h^2: taken as four times their relative errors, as
    // for the other figures), the search's last bracket, and the local
    // solve's rounding.
    const double moved = 4.0 * (r.errors.exit_gap / r.exit_gap + r.errors.speed / r.inputs.process.speed);
    const auto error = [&](const Extreme& e) {
        const double dq = std::max(r.errors.flow_rate, 1e-15 * q);
        double through_q = std::abs(rate(e.x, q + dq) - e.value);
        // At a crossing of the walls' stresses the extreme moves with the
        // crossing, h = 2 Q / U: also the rate at the crossing for Q + dQ.
        const bool crossing = std::any_of(crossings.begin(), crossings.end(),
                                          [&](double x) { return std::abs(x - e.x) <= 1e-9 * length; });
        if (crossing) {
            double moved_x = e.x, miss = INFINITY;
            for (const auto& [a, b] : rate.BladeGap().Above(2.0 * (q + dq) / u))
                for (const double x : {a, b})
                    if (std::abs(x - e.x) < miss) moved_x = x, miss = std::abs(x - e.x);
            through_q = std::max(through_q, std::abs(rate(moved_x, q + dq) - e.value));
        }
        return through_q + moved * e.value + e.spread + 1e-12 * e.value;
    };
    ShearRange s;
    s.min_rate = low.value, s.min_rate_at = low.x, s.errors.min_rate = error(low);
    s.max_rate = high.value, s.max_rate_at = high.x, s.errors.max_rate = error(high);
    // The viscosity's error from its rate's, by the flow curve's slope there.
    const auto viscosity = [&](double v, double dv, double& eta_error) {
        const double eta = rate.Viscosity(v);
        eta_error = std::max(std::abs(rate.Viscosity(v + dv) - eta), std::abs(rate.Viscosity(std::max(v - dv, 0.5 * v)) - eta)) +
                    1e-13 * eta;
        return eta;
    };
    double e_low = 0, e_high = 0;
    const double eta_low = viscosity(s.min_rate, s.errors.min_rate, e_low);
    const double eta_high = viscosity(s.max_rate, s.errors.max_rate, e_high);
    const bool thinning = eta_high <= eta_low;
    s.min_viscosity = thinning ? eta_high : eta_low, s.errors.min_viscosity = thinning ? e_high : e_low;
    s.max_viscosity = thinning ? eta_low : eta_high, s.errors.max_viscosity = thinning ? e_low : e_high;
    return s;
}

}  // namespace velmora::study
