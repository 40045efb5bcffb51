#include "study/newtonian_film.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "study/gauss_kronrod.h"
#include "study/study.h"

namespace velmora::study {

namespace {

constexpr double kEps = 2.220446049250313e-16;

// The integrals, in the order of the header's list, then those of the
// slopes in H0 (g = dh/dH0 at the tilt held, Gap::ExitGapSlope):
//   J2, J3, J4 = int g y^2, g y^3, g y^4;  JE4 = int e g y^4;
//   JA4, JEA4 = int arm g y^4, arm e g y^4;  JM4, JEM4 the same with the moment arm;
//   G3, GA3, GM3 = int (g - 1) y^3, arm (g - 1) y^3, moment (g - 1) y^3.
// Where g = 1 (plane and table gaps) J2 = I2, J3 = I3 and the G's vanish:
// the quadrature takes the integrals up to kUnit.
enum Index { kI1, kI2, kI3, kA3, kM3, kE0, kEA, kEM, kCount,
             kJ4 = kCount, kJE4, kJA4, kJEA4, kJM4, kJEM4, kUnit,
             kJ2 = kUnit, kJ3, kG3, kGA3, kGM3, kAll };

struct Sum {
    double value = 0, error = 0;  // error absolute
};

using Integrals = std::array<Sum, kAll>;

// The pressure from a stationary point x_s to the exit:
// P = integral of (e - D) y^3 and Y = integral of y^3 over [x_s, L].
struct Tail {
    Sum p, y;
};

// ---- The series about the parallel gap -------------------------------------
// In s = (L - x)/L (1 at the inlet, 0 at the exit) each integrand is a power
// series: for a plane gap h = H0 (1 + eps s), eps = H1/H0 - 1,
//   y^k = H0^-k sum_n binom(n + k - 1, k - 1) (-eps s)^n,  e y^3 = eps s H0 y^3;
// for an exponential gap h = H0 exp(lambda s), lambda = ln(H1/H0),
//   y^k = H0^-k sum_n (-k lambda s)^n / n!,  e y^3 = H0^-2 (exp(-2 lambda s) - exp(-3 lambda s)).
// For |eps| <= kSeriesReach each term is below 0.3 of the one before (the
// slowest, plane y^3: |eps| (n + 3)/(n + 1)) and falls faster as n grows, so
// the tail after kTerms terms is below twice its first term, which is
// below 1e-19 of the sum.
constexpr int kTerms = 24;
using Coefficients = std::array<double, kTerms + 1>;

// Coefficients of s^n of H0 y, H0^2 y^2, H0^3 y^3 and H0^2 e y^3 (the last
// entry: the first term left off).
struct Expansion {
    Coefficients c1, c2, c3, ce;
};

Expansion Expand(const Gap& gap) {
    Expansion x{};
    const double h0 = gap.ExitGap(), eps = (gap.InletGap() - h0) / h0;
    if (gap.Shape() == GapShape::Plane) {
        double r = 1.0;  // (-eps)^n
        for (int n = 0; n <= kTerms; ++n) {
            x.c1[n] = r;
            x.c2[n] = (n + 1) * r;
            x.c3[n] = 0.5 * (n + 1) * (n + 2) * r;
            x.ce[n] = n == 0 ? 0.0 : eps * x.c3[n - 1];
            r *= -eps;
        }
        return x;
    }
    const double t = -std::log1p(eps);
    double r = 1.0, two = 1.0, three = 1.0;  // t^n / n!, 2^n, 3^n (exact)
    for (int n = 0; n <= kTerms; ++n) {
        x.c1[n] = r;
        x.c2[n] = two * r;
        x.c3[n] = three * r;
        x.ce[n] = (two - three) * r;
        r *= t / (n + 1);
        two *= 2.0;
        three *= 3.0;
    }
    return x;
}

// sum_n c[n] w(n) times `scale`, with the tail's bound, each term's
// rounding (its coefficient took n roundings) and each addition's (at most
// the smaller of the term and a rounding of the running sum).
template <class W>
Sum Weighted(const Coefficients& c, double scale, const W& w) {
    double s = 0.0, err = 0.0;
    for (int n = 0; n < kTerms; ++n) {
        const double t = c[n] * w(n);
        s += t;
        err += (n + 4) * kEps * std::abs(t) + std::fmin(std::abs(t), kEps * std::abs(s));
    }
    err += 2.0 * std::abs(c[kTerms] * w(kTerms));
    return {scale * s, std::abs(scale) * (err + 2.0 * kEps * std::abs(s))};
}

double W0(int n) { return 1.0 / (n + 1); }           // integral of s^n
double WA(int n) { return 1.0 / (n + 2); }           // of s^n s
double WM(int n) {                                   // of s^n (s - s^2/2)
    return (n + 4) / (2.0 * (n + 2) * (n + 3));
}

Integrals BySeries(const Gap& gap, const Expansion& x) {
    const double l = gap.Length(), h0 = gap.ExitGap();
    const double a = l / h0, b = a / h0, c = b / h0;  // L/H0, L/H0^2, L/H0^3
    Integrals r;
    r[kI1] = Weighted(x.c1, a, W0);
    r[kI2] = Weighted(x.c2, b, W0);
    r[kI3] = Weighted(x.c3, c, W0);
    r[kA3] = Weighted(x.c3, c * l, WA);
    r[kM3] = Weighted(x.c3, c * l * l, WM);
    r[kE0] = Weighted(x.ce, b, W0);
    r[kEA] = Weighted(x.ce, b * l, WA);
    r[kEM] = Weighted(x.ce, b * l * l, WM);
    return r;
}

// Over s in [0, s_s]: the integral of s^n is s_s^(n+1)/(n+1).
Tail SeriesTail(const Gap& gap, const Expansion& x, double d, double s_s) {
    const double l = gap.Length(), h0 = gap.ExitGap();
    Coefficients g, y;
    double pw = s_s;
    for (int n = 0; n <= kTerms; ++n) {
        g[n] = (x.ce[n] - d / h0 * x.c3[n]) * pw;
        y[n] = x.c3[n] * pw;
        pw *= s_s;
    }
    return {Weighted(g, l / (h0 * h0), W0), Weighted(y, l / (h0 * h0 * h0), W0)};
}

// ---- Quadrature ------------------------------------------------------------
constexpr double kRelTol = 1e-14;
constexpr std::size_t kMaxIntervals = 400;
// A piece this much narrower than the blade (a stationary point next to a
// table's knot) holds too little to refine: one rule. A piece that does not
// reach kRelTol keeps its estimate; the integral fails only when the total
// misses kLooseTol.
constexpr double kSliver = 1e-6, kLooseTol = 1e-10;

std::size_t Intervals(double a, double b, double len) { return b - a < kSliver * len ? 1 : kMaxIntervals; }

[[noreturn]] void NotConverged() {
    throw StudyError(StudyError::Kind::NotConverged, "", "The integrals along the blade did not converge.");
}

// The rounding of e: for a table a few of its range of gaps (the cubic's
// terms can cancel where it turns), for the other shapes a few of e itself
// (within the quadrature's own rounding floor).
double RiseNoise(const Gap& gap) {
    return gap.Shape() == GapShape::Table ? 8.0 * kEps * (gap.MaxGap() - gap.MinGap()) : 0.0;
}

// The quadrature's variable: x itself between the gap's breaks, or for a
// plane gap t = ln(h/H0), in which every integrand is a smooth sum of
// exponentials however steep the gap (in x, h^-3 would need many intervals
// near a narrow exit): x = L (1 - s), s = expm1(t)/eps, dx = -(L/eps) e^t dt.
struct Node {
    double x, arm, h, e, jac;  // arm = L - x, from s where that is the variable
};

template <class F>
void OverPieces(const Gap& gap, double from, const F& visit) {
    const double len = gap.Length(), h0 = gap.ExitGap(), rise = gap.InletGap() - h0;
    if (gap.Shape() == GapShape::Plane && rise != 0.0) {
        const double eps = rise / h0, scale = len / std::abs(eps);
        const double end = std::log1p(eps * (len - from) / len);  // t at x = from
        auto node = [=](double t) {
            const double u = std::exp(t), em1 = std::expm1(t);
            const double arm = len * (em1 / eps);
            return Node{len - arm, arm, h0 * u, h0 * em1, scale * u};
        };
        visit(node, std::fmin(0.0, end), std::fmax(0.0, end));
        return;
    }
    const std::span<const double> br = gap.Breaks();
    for (std::size_t k = 0; k + 1 < br.size(); ++k) {
        const double a = std::max(br[k], from), b = br[k + 1];
        if (!(b > a)) continue;
        if (gap.Shape() == GapShape::Table) {
            const MonotoneCubic::Piece piece = gap.TablePiece(k);
            const double end = gap.TableEnd();
            visit(
                [=](double x) {
                    const double e = piece.Above(x, end);
                    return Node{x, len - x, h0 + e, e, 1.0};
                },
                a, b);
        } else {
            visit(
                [&](double x) {
                    const double e = gap.Rise(x);
                    return Node{x, len - x, h0 + e, e, 1.0};
                },
                a, b);
        }
    }
}

// One piece's share of E0 and I3, for the pressure from a stationary point.
struct PieceSums {
    double a, b;
    Sum e0, i3;
};

// The slopes need a thousandth (the root's Newton steps, an error's
// share): they refine no interval that the figures do not.
constexpr double kSlopeTol = 1e-6;

template <int N>
Integrals ByQuadrature(const Gap& gap, std::vector<PieceSums>& sums) {
    const double len = gap.Length();
    auto integrands = [&](const Node& n, double* out) {
        const double y = 1.0 / n.h, y2 = y * y, y3 = y2 * y * n.jac;
        const double arm = n.arm, moment = 0.5 * arm * (len + n.x);
        out[kI1] = y * n.jac;
        out[kI2] = y2 * n.jac;
        out[kI3] = y3;
        out[kA3] = arm * y3;
        out[kM3] = moment * y3;
        out[kE0] = n.e * y3;
        out[kEA] = arm * n.e * y3;
        out[kEM] = moment * n.e * y3;
        if constexpr (N > kCount) {
            const double g = N == kAll ? gap.ExitGapSlope(n.x) : 1.0, g3 = g * y3, g4 = g3 * y, ge4 = n.e * g4;
            out[kJ4] = g4;
            out[kJE4] = ge4;
            out[kJA4] = arm * g4;
            out[kJEA4] = arm * ge4;
            out[kJM4] = moment * g4;
            out[kJEM4] = moment * ge4;
            if constexpr (N == kAll) {
                const double g1 = (g - 1.0) * y3;
                out[kJ2] = g * y2 * n.jac;
                out[kJ3] = g3;
                out[kG3] = g1;
                out[kGA3] = arm * g1;
                out[kGM3] = moment * g1;
            }
        }
    };
    // Each piece may miss by its share of the whole (by the midpoint rule,
    // roughly) as well as by kRelTol of itself: a piece that holds little
    // of an integral needs little of its accuracy.
    std::array<double, N> rough{}, tols;
    for (int i = 0; i < N; ++i) tols[i] = i < kCount ? kRelTol : kSlopeTol;
    double span = 0.0;
    OverPieces(gap, 0.0, [&](const auto& node, double a, double b) {
        std::array<double, N> mid;
        integrands(node(0.5 * (a + b)), mid.data());
        for (int i = 0; i < N; ++i) rough[i] += std::abs(mid[i]) * (b - a);
        span += b - a;
    });
    Integrals r;
    OverPieces(gap, 0.0, [&](const auto& node, double a, double b) {
        auto f = [&](double t, double* out) { integrands(node(t), out); };
        std::array<double, N> floors;
        for (int i = 0; i < N; ++i) floors[i] = tols[i] * rough[i] * ((b - a) / span);
        const auto q = IntegrateAdaptive<N>(f, a, b, tols, 0.0, Intervals(a, b, len), floors);
        if (gap.Shape() == GapShape::Table)  // the others' one piece is never whole beyond a stationary point
            sums.push_back({a, b, {q.value[kE0], q.error[kE0]}, {q.value[kI3], q.error[kI3]}});
        for (int i = 0; i < N; ++i) {
            r[i].value += q.value[i];
            r[i].error += q.error[i] + 2.0 * kEps * std::abs(r[i].value);
        }
    });
    for (int i = 0; i < kCount; ++i)
        if (!(r[i].error <= kLooseTol * std::abs(r[i].value))) NotConverged();
    if constexpr (N == kUnit) {
        r[kJ2] = r[kI2];
        r[kJ3] = r[kI3];
    }
    const double noise = RiseNoise(gap);
    r[kE0].error += noise * r[kI3].value;
    r[kEA].error += noise * r[kA3].value;
    r[kEM].error += noise * r[kM3].value;
    return r;
}

// Pieces wholly beyond the stationary point take their share from the
// whole blade's pass: E0 - D I3, which cancels no worse than the integrand
// e - D itself changes along them.
Tail QuadratureTail(const Gap& gap, const std::vector<PieceSums>& sums, double d, double from) {
    Tail t;
    const double noise = RiseNoise(gap);
    OverPieces(gap, from, [&](const auto& node, double a, double b) {
        for (const PieceSums& s : sums)
            if (s.a == a && s.b == b) {
                const double p = s.e0.value - d * s.i3.value;
                t.p.value += p;
                t.p.error += s.e0.error + std::abs(d) * s.i3.error +
                             4.0 * kEps * (std::abs(s.e0.value) + std::abs(d * s.i3.value) + std::abs(t.p.value));
                t.y.value += s.i3.value;
                t.y.error += s.i3.error + 2.0 * kEps * t.y.value;
                return;
            }
        auto f = [&](double v, double* out) {
            const Node n = node(v);
            const double y = 1.0 / n.h, y3 = y * y * y * n.jac;
            out[0] = (n.e - d) * y3;
            out[1] = y3;
        };
        const auto q = IntegrateAdaptive<2>(f, a, b, kRelTol, 0.0, Intervals(a, b, gap.Length()));
        t.p.value += q.value[0];
        t.p.error += q.error[0] + 2.0 * kEps * std::abs(t.p.value);
        t.y.value += q.value[1];
        t.y.error += q.error[1] + 2.0 * kEps * t.y.value;
    });
    if (!(t.y.error <= kLooseTol * t.y.value)) NotConverged();
    t.p.error += noise * t.y.value;
    return t;
}

// ---- Figures ---------------------------------------------------------------

// The stationary points of p inside the blade, where e = D (h = 2 Hp), as x
// and, for plane and exponential gaps, as s = (L - x)/L from e = D itself
// (not from h = H0 + D, which would lose the digits that e keeps).
struct Stationary {
    double x, s;
};

// Each is handed to `visit` in increasing x, so that no list is kept.
template <class Visit>
void StationaryPoints(const Gap& gap, double d, const Visit& visit) {
    const double len = gap.Length(), h0 = gap.ExitGap(), rise = gap.InletGap() - h0;
    if (gap.Shape() == GapShape::Table) {
        // Each cubic is monotone between its knots: e - D changes sign in it
        // when it does between the knots' rises, found there by Newton's
        // steps on e itself inside the shrinking bracket.
        const std::span<const double> br = gap.Breaks();
        const double end = gap.TableEnd();
        for (std::size_t k = 0; k + 1 < br.size(); ++k) {
            const MonotoneCubic::Piece piece = gap.TablePiece(k);
            const double fa = (piece.y0 - end) - d, fb = (piece.y1 - end) - d;
            if (k > 0 && fa == 0.0) visit(Stationary{br[k], (len - br[k]) / len});
            if (!((fa < 0.0 && fb > 0.0) || (fa > 0.0 && fb < 0.0))) continue;
            double a = br[k], b = br[k + 1], x = a + (b - a) * (fa / (fa - fb));
            for (int i = 0; i < 100; ++i) {
                const double g = piece.Above(x, end) - d;
                if (g == 0.0) break;
                if ((g < 0.0) == (fa < 0.0)) a = x;
                else b = x;
                double next = x - g / piece.Slope(x);
                if (!(next > a && next < b)) next = 0.5 * (a + b);
                const bool done = !(next > a && next < b) || std::abs(next - x) <= kEps * (std::abs(a) + std::abs(b));
                x = next;
                if (done) break;
            }
            visit(Stationary{x, (len - x) / len});
        }
        return;
    }
    if (rise == 0.0) return;
    const double s = gap.Shape() == GapShape::Plane ? d / rise : std::log1p(d / h0) / std::log1p(rise / h0);
    if (s > 0.0 && s < 1.0) visit(Stationary{len * (1.0 - s), s});
    return;
}

// Each figure's slope in H0 at the tilt held, from d(y^k)/dH0 = -k g y^(k+1)
// and de/dH0 = g - 1 under the integrals:
//   dD = (G3 - 3 JE4 + 3 D J4) / I3,  dQ = U (1 + dD) / 2,
//   dW = 6 mu U (GA3 - 3 JEA4 + 3 D JA4 - dD A3), the moment's alike,
//   d(shear) = -c mu U J2 + 6 mu (dQ I2 - 2 Q J3),
// the blade force's p_in dH1 (= p_in) less the web shear's. An extreme at
// an end of the blade holds (p_in, 0); one at a stationary point is left
// without (NaN).
void SetSlopes(FilmSolution& s, const Gap& gap, const Integrals& in, double mu, double u, double p_in, double d) {
    auto v = [&](Index i) { return in[i].value; };
    const double drag = 6.0 * mu * u, q = s.flow_rate.value;
    const double dd = (v(kG3) - 3.0 * v(kJE4) + 3.0 * d * v(kJ4)) / v(kI3);
    FilmSolution::ExitGapSlopes& g = s.exit_gap_slope;
    g.flow_rate = 0.5 * u * (1.0 + dd);
    g.load = drag * (v(kGA3) - 3.0 * v(kJEA4) + 3.0 * d * v(kJA4) - dd * v(kA3));
    if (!s.pressure_vanishes) {
        const double dm = drag * (v(kGM3) - 3.0 * v(kJEM4) + 3.0 * d * v(kJM4) - dd * v(kM3));
        g.centre_of_pressure = (dm - s.centre_of_pressure.value * g.load) / s.load.value;
    }
    auto shear = [&](double c) { return -c * mu * u * v(kJ2) + 6.0 * mu * (g.flow_rate * v(kI2) - 2.0 * q * v(kJ3)); };
    g.web_shear_force = shear(-4.0);
    g.blade_shear_force = shear(-2.0);
    g.blade_force = p_in - g.web_shear_force;
    const double len = gap.Length();
    auto at_end = [&](double x) { return x == 0.0 || x == len ? 0.0 : NAN; };
    g.max_pressure = at_end(s.max_pressure_at);
    g.min_pressure = at_end(s.min_pressure_at);
}

}  // namespace

FilmSolution NewtonianFilm(const Gap& gap, double mu, double u, double p_in, bool slopes, NewtonianIntegrals* used) {
    const double len = gap.Length(), h0 = gap.ExitGap();
    const double eps = (gap.InletGap() - h0) / h0;
    const bool series = gap.Shape() != GapShape::Table && std::abs(eps) <= kSeriesReach;
    if (used) *used = series ? NewtonianIntegrals::Series : NewtonianIntegrals::Quadrature;
    Expansion expansion{};
    if (series) expansion = Expand(gap);
    std::vector<PieceSums> sums;
    slopes = slopes && !series;
    const Integrals in = series ? BySeries(gap, expansion)
                                : !slopes ? ByQuadrature<kCount>(gap, sums)
                                : gap.Shape() == GapShape::Exponential ? ByQuadrature<kAll>(gap, sums)
                                                                        : ByQuadrature<kUnit>(gap, sums);
    auto v = [&](Index i) { return in[i].value; };
    auto e = [&](Index i) { return in[i].error; };

    // D = 2 Hp - H0 from p(L) - p(0) = 6 mu U (E0 - D I3) = -p_in.
    const double drag = 6.0 * mu * u, pond = p_in / drag;
    const double d = (v(kE0) + pond) / v(kI3);
    const double d_error = (e(kE0) + 2.0 * kEps * (std::abs(v(kE0)) + std::abs(pond)) + std::abs(d) * e(kI3)) / v(kI3) +
                           2.0 * kEps * std::abs(d);
    const double q = 0.5 * u * (h0 + d);
    const double q_error = 0.5 * u * d_error + 2.0 * kEps * std::abs(q);

    FilmSolution s;
    s.flow_rate = {q, q_error};
    // base + 6 mu U (E - D A): W with the arm, the moment about the inlet with
    // the moment arm (both by parts, with p(L) = 0).
    auto figure = [&](double base, Index ei, Index ai) {
        const double value = base + drag * (v(ei) - d * v(ai));
        const double error = drag * (e(ei) + std::abs(d) * e(ai) + std::abs(v(ai)) * d_error) +
                             4.0 * kEps * (std::abs(base) + drag * (std::abs(v(ei)) + std::abs(d * v(ai))));
        return Estimate{value, error};
    };
    s.load = figure(p_in * len, kEA, kA3);
    const Estimate moment = figure(0.5 * p_in * len * len, kEM, kM3);
    if (std::abs(s.load.value) <= s.load.error) {
        // No pressure to speak of: the centre of pressure could lie anywhere.
        s.pressure_vanishes = true;
        s.centre_of_pressure = {0.5 * len, 0.5 * len};
    } else {
        const double cop = moment.value / s.load.value;
        s.centre_of_pressure = {cop, std::abs(cop) * (moment.error / std::abs(moment.value) +
                                                      s.load.error / std::abs(s.load.value) + 2.0 * kEps)};
    }
    // The wall stresses: tau_web = -4 mu U/h + 6 mu Q/h^2, -tau_blade = -2 mu U/h + 6 mu Q/h^2.
    auto shear = [&](double c) {
        const double a = c * mu * u * v(kI1), b = 6.0 * mu * q * v(kI2);
        return Estimate{a + b, std::abs(c) * mu * u * e(kI1) + 6.0 * mu * (std::abs(q) * e(kI2) + v(kI2) * q_error) +
                                   4.0 * kEps * (std::abs(a) + std::abs(b))};
    };
    s.web_shear_force = shear(-4.0);
    s.blade_shear_force = shear(-2.0);
    const double inlet_force = p_in * gap.InletGap();
    s.blade_force = {inlet_force - s.web_shear_force.value,
                     s.web_shear_force.error + 2.0 * kEps * (std::abs(inlet_force) + std::abs(s.web_shear_force.value))};

    // The extremes of p: the ends and the stationary points (the first of equal ones).
    struct Extreme {
        double at;
        Estimate p;
    };
    Extreme hi{0.0, {p_in, 0.0}}, lo = hi;
    const auto offer = [&](double at, const Estimate& p) {
        if (hi.p.value < p.value) hi = {at, p};
        if (p.value < lo.p.value) lo = {at, p};
    };
    offer(len, {0.0, 0.0});
    StationaryPoints(gap, d, [&](const Stationary& st) {
        const Tail t = series ? SeriesTail(gap, expansion, d, st.s) : QuadratureTail(gap, sums, d, st.x);
        // p(x_s) = -6 mu U P; D's error moves it by 6 mu U Y dD (p' = 0 there,
        // so the point's own error does not enter to first order).
        const double p = -drag * t.p.value;
        offer(st.x, {p, drag * (t.p.error + t.y.value * d_error) + 2.0 * kEps * std::abs(p)});
    });
    s.max_pressure = hi.p;
    s.max_pressure_at = hi.at;
    s.min_pressure = lo.p;
    s.min_pressure_at = lo.at;
    if (slopes) SetSlopes(s, gap, in, mu, u, p_in, d);
    // The liquid next to the blade flows back where h > 3 Hp.
    s.backflow = gap.Above(3.0 * q / u);
    return s;
}

}  // namespace velmora::study
