#include "study/bent_law.h"

namespace velmora::study {

BentLaw::BentLaw(const Liquid& liquid, double speed)
    : rheology_(liquid), law_(rheology_, speed), u_(speed), mu_(rheology_.PlainViscosity()) {}

void BentLaw::Gradient(double q, double h, double& g, double& g_h, double& g_q) const {
    if (mu_ > 0) {
        const double h2 = h * h, h3 = h2 * h;
        g = 6.0 * mu_ * u_ / h2 - 12.0 * mu_ * q / h3;
        g_h = -12.0 * mu_ * u_ / h3 + 36.0 * mu_ * q / (h3 * h);
        g_q = -12.0 * mu_ / h3;
        return;
    }
    // dG/dh from the local state's own sensitivities: the gap's two
    // conditions h m0 + U = 0 and h^2 m1 + q = 0 (m0, m1 the velocity
    // moments of the stresses t0 and d = G h), differentiated in h at fixed
    // q, give d(d)/dh = -2 q dG/dq - U d(t0)/dq, so that
    // dG/dh = (d(d)/dh - G) / h.
    const LocalFlow f = law_.Invert(q, h, &warm_);
    g = f.gradient;
    g_q = f.dgradient_dq;
    g_h = (-2.0 * q * f.dgradient_dq - u_ * f.dtau_web_dq - f.gradient) / h;
}

double BentLaw::Gradient(double q, double h) const {
    if (mu_ > 0) return 6.0 * mu_ * u_ / (h * h) - 12.0 * mu_ * q / (h * h * h);
    return law_.Invert(q, h, &warm_).gradient;
}

void BentLaw::Stresses(double q, double h, double& tau_web, double& tau_blade) const {
    if (mu_ > 0) {
        double g, gh, gq;
        Gradient(q, h, g, gh, gq);
        tau_web = -mu_ * u_ / h - 0.5 * g * h;
        tau_blade = -mu_ * u_ / h + 0.5 * g * h;
        return;
    }
    const LocalFlow f = law_.Invert(q, h, &warm_);
    tau_web = f.tau_web;
    tau_blade = f.tau_blade;
}

}  // namespace velmora::study
