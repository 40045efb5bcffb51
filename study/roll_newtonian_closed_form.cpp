#include "study/roll_newtonian_closed_form.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace velmora::study::roll_closed_form {

namespace {

constexpr double kEps = 2.220446049250313e-16;

// Newton's steps on the cubic from a root's estimate (its rounding is then
// that of the cubic's evaluation).
double Polish(double m, double a, double b, double r) {
    for (int k = 0; k < 3; ++k) {
        const double f = (m * r * r + a) * r - b, d = 3.0 * m * r * r + a;
        if (!(d != 0.0)) break;
        const double step = f / d;
        if (!std::isfinite(step)) break;
        r -= step;
    }
    return r;
}

struct Roots {
    double real[3] = {0, 0, 0};
    int n_real = 0;
    std::complex<double> pair{0.0, 0.0};  // the upper of a complex pair (n_real == 1)
};

// The sum of the partial fractions' logs over the roots z, with its
// rounding bound; `off` (where not NaN) is h1 - real root 0, exactly, and
// `log_off` its log (the root's log then taken from it, not from h1 - r).
std::optional<Integral> Sum(double m, double a, double u, double q, double h1, double h2, const Roots& z, double off,
                            double log_off, double most_relative, double shift) {
    const double* real = z.real;
    const int n_real = z.n_real;
    const std::complex<double> pair = z.pair;
    const double lo = std::min(h1, h2), hi = std::max(h1, h2), dh = h2 - h1;
    double value = 0, size = 0, spread = 0, moved = 0, moved_size = 0, moved_spread = 0;
    // The roots' separations (the weights' conditioning) and their distance
    // from the gaps (the logs').
    // The distance from root k (k == 3: the pair's upper root) to the nearest other root.
    auto sep = [&](int k) {
        const std::complex<double> r = k < 3 ? std::complex<double>(real[k]) : pair;
        double w = HUGE_VAL;
        for (int j = 0; j < n_real; ++j)
            if (j != k) w = std::min(w, std::abs(r - real[j]));
        if (n_real == 1) w = std::min(w, k < 3 ? std::abs(r - pair) : 2.0 * std::abs(pair.imag()));
        return w;
    };
    for (int j = 0; j < n_real; ++j) {
        const double r = real[j];
        if (r >= lo && r <= hi) return std::nullopt;
        const double w = (u * r - 2.0 * q) / (3.0 * m * r * r + a);
        const bool given = j == 0 && std::isfinite(off);
        const double o = given ? off : h1 - r;
        const double l = given && !(std::abs(dh) < 1e8 * std::abs(off)) ? std::log(std::abs(dh + off)) - log_off
                                                                          : std::log1p(dh / o);
        const double term = w * l;
        value += term;
        const double rr = std::abs(r);
        size += std::abs(term);
        // A root's rounding moves the log by |r| eps / |h - r| and the weight
        // by |r| eps / (its distance to the next root), relatively.
        const double part = std::abs(w) * ((given ? 0.0 : rr / std::abs(o)) + rr / std::abs(h2 - r) + std::abs(l) * (1.0 + rr / sep(j)));
        spread += part;
        moved += (r - shift) * term;
        moved_size += std::abs((r - shift) * term);
        moved_spread += std::abs(r - shift) * part + rr * std::abs(term);
    }
    if (n_real == 1) {
        const std::complex<double> r = pair;
        const std::complex<double> w = (u * r - 2.0 * q) / (3.0 * m * r * r + a);
        const double al = r.real(), be = r.imag();
        const double d1 = (h1 - al) * (h1 - al) + be * be, d2 = (h2 - al) * (h2 - al) + be * be;
        const double mod = 0.5 * std::log1p(dh * (h2 + h1 - 2.0 * al) / d1);
        const double ang = std::atan2(be * dh, (h2 - al) * (h1 - al) + be * be);
        const std::complex<double> l{mod, ang};
        const double term = 2.0 * (w * l).real();
        value += term;
        size += 2.0 * std::abs(w) * std::abs(l);
        const double rr = std::abs(r);
        const double part = 2.0 * std::abs(w) * (rr / std::sqrt(d1) + rr / std::sqrt(d2) + std::abs(l) * (1.0 + rr / sep(3)));
        spread += part;
        moved += 2.0 * ((r - shift) * w * l).real();
        moved_size += 2.0 * std::abs(r - shift) * std::abs(w) * std::abs(l);
        moved_spread += std::abs(r - shift) * part + 2.0 * rr * std::abs(w) * std::abs(l);
    }
    Integral out;
    out.value = value;
    out.error = 64.0 * kEps * (size + spread);
    out.moved = moved;
    out.moved_error = 64.0 * kEps * (moved_size + moved_spread);
    if (!std::isfinite(out.value) || !std::isfinite(out.error) || !(out.error <= most_relative * size))
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<Integral> PressureIntegral(double m, double a, double b, double u, double q, double h1, double h2,
                                         double most_relative, double shift) {
    if (!(m != 0.0) || !(a > 0.0) || !(h1 > 0.0) || !(h2 > 0.0)) return std::nullopt;
    Roots z;
    double* real = z.real;
    int& n_real = z.n_real;
    std::complex<double>& pair = z.pair;
    // The depressed cubic h^3 + s h + t = 0.
    const double s = a / m, t = -b / m;
    const double disc = 0.25 * t * t + s * s * s / 27.0;
    if (disc > 0.0) {
        const double big = std::cbrt(0.5 * std::abs(t) + std::sqrt(disc));
        const double cap = t > 0.0 ? -big : big;
        const double r = Polish(m, a, b, cap - s / (3.0 * cap));
        real[n_real++] = r;
        const double im2 = 0.75 * r * r + s;  // the pair's imaginary part squared
        if (!(im2 > 0.0)) return std::nullopt;
        pair = {-0.5 * r, std::sqrt(im2)};
    } else {
        const double k = 2.0 * std::sqrt(-s / 3.0);
        const double arg = std::clamp(3.0 * t / (s * k), -1.0, 1.0);
        const double phi = std::acos(arg) / 3.0;
        for (int j = 0; j < 3; ++j) real[n_real++] = Polish(m, a, b, k * std::cos(phi - 2.0 * M_PI * j / 3.0));
    }
    return Sum(m, a, u, q, h1, h2, z, NAN, NAN, most_relative, shift);
}

std::optional<Integral> PressureIntegralFromRoot(double m, double a, double u, double h1, int side, double log_off,
                                                 double h2, double most_relative, double shift) {
    const double off = side * std::exp(log_off), r = h1 - off;
    if (!(m != 0.0) || !(a > 0.0) || !(h1 > 0.0) || !(h2 > 0.0) || !(off != 0.0)) return std::nullopt;
    // P / (h - r) = m h^2 + m r h + m r^2 + a: the other two roots.
    Roots z;
    z.real[0] = r;
    const double disc = -0.75 * r * r - a / m;
    if (disc < 0.0) {
        z.n_real = 1;
        z.pair = {-0.5 * r, std::sqrt(-disc)};
    } else {
        // The root of larger size first, the other from their product r^2 + a/m.
        const double big = -0.5 * r - (r > 0.0 ? 1.0 : -1.0) * std::sqrt(disc);
        z.n_real = 3;
        z.real[1] = big;
        z.real[2] = big != 0.0 ? (r * r + a / m) / big : 0.0;
    }
    const double q = (m * r * r + a) * r / (2.0 * a / u);  // Q with P(r) = 0: b = 12 mu c Q = m r^3 + a r
    return Sum(m, a, u, q, h1, h2, z, off, log_off, most_relative, shift);
}

}  // namespace velmora::study::roll_closed_form
