#pragma once
// Adaptive Gauss-Kronrod quadrature (7-point Gauss, 15-point Kronrod) of a
// vector of integrands sharing their nodes. Intervals are bisected, the one
// with the largest error first, until every component's error estimate is
// within its relative tolerance (or an absolute floor tied to the integral of
// its magnitude, for components that cancel to nearly zero).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "study/inline_vector.h"

namespace velmora::study {

template <std::size_t N>
struct QuadratureResult {
    std::array<double, N> value{};
    std::array<double, N> error{};     // absolute error estimate
    std::array<double, N> magnitude{}; // integral of |f|
    std::size_t intervals = 0;
    bool converged = true;
};

namespace gk {
inline constexpr double kNodes[8] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.000000000000000000000000000000000};
inline constexpr double kKronrod[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
inline constexpr double kGauss[4] = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
}  // namespace gk

// One 15-point rule on [a, b]; error by the usual scaled Kronrod-Gauss difference.
template <std::size_t N, class F>
void GaussKronrodRule(const F& f, double a, double b, std::array<double, N>& value,
                      std::array<double, N>& error, std::array<double, N>& magnitude) {
    const double centre = 0.5 * (a + b), half = 0.5 * (b - a);
    std::array<double, N> kron, gauss, absk;
    // The nodes in increasing x, so that each local solve starts next to the last.
    std::array<std::array<double, N>, 15> fv;
    for (int j = 0; j < 7; ++j) f(centre - half * gk::kNodes[j], fv[j].data());
    f(centre, fv[7].data());
    for (int j = 6; j >= 0; --j) f(centre + half * gk::kNodes[j], fv[14 - j].data());
    const std::array<double, N>& fc = fv[7];
    for (std::size_t i = 0; i < N; ++i) {
        kron[i] = fc[i] * gk::kKronrod[7];
        gauss[i] = fc[i] * gk::kGauss[3];
        absk[i] = std::abs(fc[i]) * gk::kKronrod[7];
    }
    for (int j = 0; j < 7; ++j) {
        for (std::size_t i = 0; i < N; ++i) {
            const double s = fv[j][i] + fv[14 - j][i];
            kron[i] += gk::kKronrod[j] * s;
            absk[i] += gk::kKronrod[j] * (std::abs(fv[j][i]) + std::abs(fv[14 - j][i]));
            if (j % 2 == 1) gauss[i] += gk::kGauss[j / 2] * s;
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        const double mean = kron[i] * 0.5;
        double asc = fc[i] > mean || fc[i] < mean ? gk::kKronrod[7] * std::abs(fc[i] - mean) : 0.0;
        for (int j = 0; j < 7; ++j)
            asc += gk::kKronrod[j] * (std::abs(fv[j][i] - mean) + std::abs(fv[14 - j][i] - mean));
        asc *= std::abs(half);
        double err = std::abs((kron[i] - gauss[i]) * half);
        if (asc != 0.0 && err != 0.0) {
            const double r = 200.0 * err / asc;
            err = asc * std::fmin(1.0, r * std::sqrt(r));  // r^1.5
        }
        const double mag = absk[i] * std::abs(half);
        err = std::fmax(err, 10.0 * 2.220446049250313e-16 * mag);
        value[i] = kron[i] * half;
        error[i] = err;
        magnitude[i] = mag;
    }
}

// Integrates f(x, out[N]) over [a, b] so that each component's error is
// below max(rel_tol * |value|, magnitude_tol * magnitude, abs_floor): the
// second bound serves components whose positive and negative parts cancel,
// the third those whose integrand is known only to an absolute noise.
// `start`, when given, holds sorted points inside (a, b) at which the
// intervals start out split (those of a like integrand met before);
// `ends`, when given, receives the points between the final intervals.
template <std::size_t N, class F>
QuadratureResult<N> IntegrateAdaptive(const F& f, double a, double b,
                                      const std::array<double, N>& rel_tols,
                                      double magnitude_tol = 2e-14,
                                      std::size_t max_intervals = 4000,
                                      const std::array<double, N>& abs_floors = {},
                                      const std::vector<double>* start = nullptr,
                                      std::vector<double>* ends = nullptr) {
    struct Piece {
        double a, b;
        std::array<double, N> value, error, magnitude;
        double priority;
        bool operator<(const Piece& o) const { return priority < o.priority; }
    };
    QuadratureResult<N> r;
    // A heap of the pieces by priority (as std::priority_queue keeps one),
    // the first few in place: most integrals need no more, and no allocation.
    InlineVector<Piece, 16> pieces;
    const auto push = [&](const Piece& p) {
        pieces.push_back(p);
        std::push_heap(pieces.begin(), pieces.end());
    };
    auto make = [&](double lo, double hi) {
        Piece p{lo, hi, {}, {}, {}, 0.0};
        GaussKronrodRule<N>(f, lo, hi, p.value, p.error, p.magnitude);
        return p;
    };
    auto within = [&](const std::array<double, N>& v, const std::array<double, N>& e,
                      const std::array<double, N>& m, double& worst) {
        bool ok = true;
        worst = 0.0;
        for (std::size_t i = 0; i < N; ++i) {
            const double bound =
                std::fmax(std::fmax(rel_tols[i] * std::abs(v[i]), magnitude_tol * m[i]), abs_floors[i]);
            if (e[i] > bound) ok = false;
            if (bound > 0.0) worst = std::fmax(worst, e[i] / bound);
        }
        return ok;
    };
    std::array<double, N> tv{}, te{}, tm{};
    auto prio = [&](const Piece& q) {
        double w = 0.0;
        for (std::size_t i = 0; i < N; ++i) {
            const double bound =
                std::fmax(std::fmax(rel_tols[i] * std::abs(tv[i]), magnitude_tol * tm[i]), abs_floors[i]);
            if (bound > 0.0) w = std::fmax(w, q.error[i] / bound);
        }
        return w;
    };
    if (!start || start->empty() || max_intervals <= 1) {
        Piece first = make(a, b);
        tv = first.value;
        te = first.error;
        tm = first.magnitude;
        double worst_first;
        if (within(tv, te, tm, worst_first)) {  // one rule is enough: no queue to build
            r.value = tv;
            r.error = te;
            r.magnitude = tm;
            r.intervals = 1;
            if (ends) ends->clear();
            return r;
        }
        first.priority = 0.0;
        push(first);
    } else {
        // Made in order, then their priorities (from the totals) set and
        // each taken into the heap in turn.
        double lo = a;
        if (start && max_intervals > 1)
            for (double x : *start)
                if (x > lo && x < b && pieces.size() + 2 < max_intervals) {
                    pieces.push_back(make(lo, x));
                    lo = x;
                }
        pieces.push_back(make(lo, b));
        for (const Piece& p : pieces)
            for (std::size_t i = 0; i < N; ++i) {
                tv[i] += p.value[i];
                te[i] += p.error[i];
                tm[i] += p.magnitude[i];
            }
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            pieces[k].priority = prio(pieces[k]);
            std::push_heap(pieces.begin(), pieces.begin() + k + 1);
        }
    }
    double worst;
    std::size_t count = pieces.size();
    while (!within(tv, te, tm, worst)) {
        if (count >= max_intervals) {
            r.converged = false;
            break;
        }
        // The piece to split: the one with the largest error relative to the totals.
        std::pop_heap(pieces.begin(), pieces.end());
        const Piece p = pieces.data()[pieces.size() - 1];
        const double mid = 0.5 * (p.a + p.b);
        if (!(mid > p.a && mid < p.b)) {
            r.converged = false;
            std::push_heap(pieces.begin(), pieces.end());  // back where it was taken from
            break;
        }
        pieces.pop_back();
        Piece l = make(p.a, mid), h = make(mid, p.b);
        for (std::size_t i = 0; i < N; ++i) {
            tv[i] += l.value[i] + h.value[i] - p.value[i];
            te[i] += l.error[i] + h.error[i] - p.error[i];
            tm[i] += l.magnitude[i] + h.magnitude[i] - p.magnitude[i];
        }
        l.priority = prio(l);
        h.priority = prio(h);
        push(l);
        push(h);
        ++count;
    }
    // Sum the pieces again in a fixed order for a result free of update drift
    // (the pieces are disjoint: their order by a is one order).
    InlineVector<Piece, 16>& all = pieces;
    std::sort(all.begin(), all.end(), [](const Piece& x, const Piece& y) { return x.a < y.a; });
    r.value = {};
    r.error = {};
    r.magnitude = {};
    for (const Piece& p : all)
        for (std::size_t i = 0; i < N; ++i) {
            r.value[i] += p.value[i];
            r.error[i] += p.error[i];
            r.magnitude[i] += p.magnitude[i];
        }
    r.intervals = all.size();
    if (ends) {
        ends->clear();
        for (std::size_t k = 1; k < all.size(); ++k) ends->push_back(all[k].a);
    }
    return r;
}

// The same relative tolerance for every component.
template <std::size_t N, class F>
QuadratureResult<N> IntegrateAdaptive(const F& f, double a, double b, double rel_tol,
                                      double magnitude_tol = 2e-14,
                                      std::size_t max_intervals = 4000,
                                      const std::array<double, N>& abs_floors = {},
                                      const std::vector<double>* start = nullptr,
                                      std::vector<double>* ends = nullptr) {
    std::array<double, N> tols;
    tols.fill(rel_tol);
    return IntegrateAdaptive<N>(f, a, b, tols, magnitude_tol, max_intervals, abs_floors, start, ends);
}

}  // namespace velmora::study
