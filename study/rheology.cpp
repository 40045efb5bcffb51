#include "study/rheology.h"

#include <cmath>

namespace velmora::study {

Rheology::Rheology(const Liquid& l) : model_(l.model) {
    mu_ = l.viscosity;
    k_ = l.consistency;
    n_ = l.index;
    m_ = 1.0 / l.index;
    eta0_ = l.zero_shear_viscosity;
    etainf_ = l.infinite_shear_viscosity;
    lambda_ = l.time_constant;
    a_ = l.a;
}

double Rheology::PlainViscosity() const {
    switch (model_) {
    case LiquidModel::Newtonian:
        return mu_;
    case LiquidModel::PowerLaw:
        return n_ == 1.0 ? k_ : 0.0;
    case LiquidModel::CarreauYasuda:
        break;
    }
    return lambda_ == 0.0 || eta0_ == etainf_ || n_ == 1.0 ? eta0_ : 0.0;
}

double Rheology::Viscosity(double rate) const {
    switch (model_) {
    case LiquidModel::Newtonian:
        return mu_;
    case LiquidModel::PowerLaw:
        return k_ * std::pow(rate, n_ - 1.0);
    case LiquidModel::CarreauYasuda:
        break;
    }
    return etainf_ + (eta0_ - etainf_) * std::pow(1.0 + std::pow(lambda_ * rate, a_), (n_ - 1.0) / a_);
}

void Rheology::CarreauStress(double rate, double& tau, double& slope) const {
    const double lr = lambda_ * rate;
    const double la = a_ == 2.0 ? lr * lr : std::pow(lr, a_);  // a = 2, the Carreau fit, is common
    const double base = std::pow(1.0 + la, (n_ - 1.0) / a_);
    tau = rate * (etainf_ + (eta0_ - etainf_) * base);
    // d(rate eta)/d rate = eta + rate eta'
    slope = etainf_ + (eta0_ - etainf_) * base * (1.0 + (n_ - 1.0) * la / (1.0 + la));
}

void Rheology::Stress(double rate, double& tau, double& slope) const {
    CarreauStress(std::abs(rate), tau, slope);
    if (rate < 0) tau = -tau;
}

void Rheology::Rate(double tau, double& rate, double& slope) const {
    const double t = std::abs(tau);
    switch (model_) {
    case LiquidModel::Newtonian:
        rate = tau / mu_;
        slope = 1.0 / mu_;
        return;
    case LiquidModel::PowerLaw: {
        const double r = std::pow(t / k_, m_);
        rate = tau < 0 ? -r : r;
        slope = t > 0 ? m_ * r / t : (m_ == 1.0 ? 1.0 / k_ : (m_ > 1.0 ? 0.0 : HUGE_VAL));
        return;
    }
    case LiquidModel::CarreauYasuda:
        break;
    }
    if (t == 0.0 || lambda_ == 0.0 || eta0_ == etainf_) {
        // Zero stress, or a flow curve without shear thinning: the plateau.
        rate = tau / eta0_;
        slope = 1.0 / eta0_;
        return;
    }
    // Newton on ln(rate) against ln(stress): the slope of the flow curve in
    // log-log lies between n and 1, so this converges from the plateau guess.
    double g = t / eta0_, s = 0.0;
    double lo = 0.0, hi = HUGE_VAL;  // bracket in rate
    for (int i = 0; i < 100; ++i) {
        double tg;
        CarreauStress(g, tg, s);
        if (tg < t) lo = g; else hi = g;
        const double step = (std::log(tg) - std::log(t)) * tg / (g * s);  // in ln(rate)
        if (std::abs(step) < 1e-9) {
            // Quadratic convergence: after a step this small the error is below rounding.
            g *= std::exp(-step);
            break;
        }
        double next = g * std::exp(-step);
        if (!(next > lo && next < hi)) next = hi == HUGE_VAL ? 2.0 * lo : 0.5 * (lo + hi);
        g = next;
    }
    double tg;
    CarreauStress(g, tg, s);
    rate = tau < 0 ? -g : g;
    slope = 1.0 / s;
}

}  // namespace velmora::study
