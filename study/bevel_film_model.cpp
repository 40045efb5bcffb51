#include "study/bevel_film_model.h"

#include <cmath>

#include "study/closed_form.h"
#include "study/rheology.h"

namespace velmora::study {

BevelFilmModel::BevelFilmModel(const Case& c, double h0)
    : shape_(c.blade.shape),
      length_(c.blade.length),
      mu_(Rheology(c.liquid).Viscosity(c.process.speed / h0)),
      speed_(c.process.speed),
      inlet_pressure_(c.process.inlet_pressure) {
    for (int i = 0; i <= kIntervals; ++i) x_[i] = length_ * i / kIntervals;
}

bool BevelFilmModel::Figures(double h0, double angle, double& load, double& cop) const {
    std::array<double, kIntervals + 1> p;
    if (!ClosedFormPressure(shape_, length_, h0, h0 + length_ * std::tan(angle), mu_, speed_, inlet_pressure_, x_, p))
        return false;
    double w = 0, m = 0;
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
