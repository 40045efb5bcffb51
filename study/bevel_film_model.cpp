#include "study/bevel_film_model.h"

#include <cmath>

#include "study/closed_form.h"
#include "study/rheology.h"

namespace velmora::study {

namespace {

// W = int p dx and M = int x p dx (x from the inlet) of the plane gap
// h = h1 - (h1 - h0) x / L, the closed form's p integrated exactly: with
// C_km = int x^m h^-k dx over the blade,
//   int I_k dx = L C_k0 - C_k1,  int x I_k dx = (L^2 C_k0 - C_k2) / 2,
// and C_km = (L / d)^(m+1) int_h0^h1 (h1 - h)^m h^-k dh (d = h1 - h0), a
// sum of powers and a logarithm. The sum cancels as the gap nears parallel
// (to d^3 in C_32): false for d below a fifth of h0, or a widening gap.
bool PlaneFigures(double length, double h0, double h1, double mu, double u, double p_in, double& w, double& m) {
    const double d = h1 - h0;
    if (!(h0 > 0.0) || !(d > 0.2 * h0) || !std::isfinite(h1)) return false;
    const double log_ratio = std::log(h1 / h0);               // int h^-1 dh
    const double p2 = d / (h0 * h1);                          // int h^-2 dh
    const double p3 = d * (h0 + h1) / (2.0 * h0 * h0 * h1 * h1);  // int h^-3 dh
    const double s = length / d, s2 = s * s, s3 = s2 * s;
    const double c20 = s * p2, c21 = s2 * (h1 * p2 - log_ratio), c22 = s3 * (h1 * h1 * p2 - 2.0 * h1 * log_ratio + d);
    const double c30 = s * p3, c31 = s2 * (h1 * p3 - p2), c32 = s3 * (h1 * h1 * p3 - 2.0 * h1 * p2 + log_ratio);
    const double l2 = length * length;
    const double a2 = length * c20 - c21, a3 = length * c30 - c31;
    const double b2 = 0.5 * (l2 * c20 - c22), b3 = 0.5 * (l2 * c30 - c32);
    const double q12 = (p_in + 6.0 * mu * u * c20) / c30;  // 12 mu Q
    w = p_in * length + 6.0 * mu * u * a2 - q12 * a3;
    m = 0.5 * p_in * l2 + 6.0 * mu * u * b2 - q12 * b3;
    return std::isfinite(w) && std::isfinite(m);
}

}  // namespace

BevelFilmModel::BevelFilmModel(const Case& c, double h0)
    : shape_(c.blade.shape),
      length_(c.blade.length),
      mu_(Rheology(c.liquid).Viscosity(c.process.speed / h0)),
      speed_(c.process.speed),
      inlet_pressure_(c.process.inlet_pressure) {
    for (int i = 0; i <= kIntervals; ++i) x_[i] = length_ * i / kIntervals;
}

bool BevelFilmModel::Figures(double h0, double angle, double& load, double& cop) const {
    const double h1 = h0 + length_ * std::tan(angle);
    double w, m;
    if (shape_ == GapShape::Plane && PlaneFigures(length_, h0, h1, mu_, speed_, inlet_pressure_, w, m)) {
        if (!(w > 0.0)) return false;
        load = scale_ * w;
        cop = m / w + shift_;
        return true;
    }
    std::array<double, kIntervals + 1> p;
    if (!ClosedFormPressure(shape_, length_, h0, h0 + length_ * std::tan(angle), mu_, speed_, inlet_pressure_, x_, p))
        return false;
    w = 0, m = 0;
    for (int i = 0; i <= kIntervals; ++i) {
        const double f = (i == 0 || i == kIntervals ? 1.0 : (i % 2 ? 4.0 : 2.0)) * x_[kIntervals] / (3.0 * kIntervals);
        w += f * p[i];
        m += f * x_[i] * p[i];
    }
    if (!(w > 0.0) || !std::isfinite(w)) return false;
    load = scale_ * w;
    cop = m / w + shift_;
    return true;
}

bool BevelFilmModel::Calibrate(double h0, double angle, const Result& film) {
    scale_ = 1.0;
    shift_ = 0.0;
    double w, xc;
    if (!Figures(h0, angle, w, xc)) return false;
    scale_ = film.load / w;
    shift_ = film.centre_of_pressure - xc;
    return std::isfinite(scale_) && scale_ > 0.0;
}

}  // namespace velmora::study
