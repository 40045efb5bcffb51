#pragma once
// The local flow law of a gap h between the web (y = 0, speed U) and the
// blade (y = h, at rest): the shear stress is linear across the gap,
// tau(y) = tau_web + G y with G = dp/dx, the velocity meets u(0) = U and
// u(h) = 0, and the flow rate is q = integral of u dy.
#include <optional>

#include "study/flow_curve_table.h"
#include "study/rheology.h"

namespace velmora::study {

struct LocalFlow {
    double gradient = 0;      // G = dp/dx, Pa/m
    double dgradient_dq = 0;  // dG/dq at fixed h
    double tau_web = 0;       // shear stress tau_xy at y = 0, Pa
    double tau_blade = 0;     // at y = h
    double dtau_web_dq = 0;   // d(tau_web)/dq at fixed h
};

class LocalFlowLaw {
public:
    // With `tabulated` (the default) a shear-thinning Carreau-Yasuda liquid
    // takes its velocity moments from a FlowCurveTable; without it they are
    // integrated across the gap each time (the reference the table is tested against).
    LocalFlowLaw(const Rheology& rheology, double speed, bool tabulated = true);
    // The pressure gradient that carries q through a gap h. Throws StudyError
    // (NotConverged) when the local solve fails.
    LocalFlow Invert(double q, double h) const;
    // The flow rate that the gradient G carries through a gap h.
    double FlowRate(double gradient, double h) const;
    // The flow rate through a gap h at which the shear stress vanishes on the
    // blade (below it the liquid next to the blade flows back) or on the web.
    enum class Wall { Web, Blade };
    double ReversalFlowRate(double h, Wall wall) const;
    // Power law and Newtonian: that rate is U h c with a constant c.
    bool ReversalIsProportional() const { return rh_.Model() != LiquidModel::CarreauYasuda; }
    // u(y) and its integral from the web, at y = s h, for a solved state.
    void Velocity(const LocalFlow& state, double h, double s, double& u, double& psi) const;
    double Speed() const { return u_; }

private:
    struct Moments {
        double m0, m1;      // integrals over s in [0, 1] of f, s f  (tau = t0 + d s)
        double d0, d1, d2;  // of f', s f', s^2 f'
    };
    Moments Integrals(double tau_web, double delta) const;
    Moments AcrossTheGap(double tau_web, double delta) const;
    // The moments from the shear rate at both walls (f0, fh) and the
    // differences of the flow curve's integrals between them
    // (f1 = F1(th) - F1(t0), f2 = F2(th) - F2(t0)), with tau = t0 + d s.
    static Moments FromWallIntegrals(double t0, double d, double f0, double fh, double f1, double f2);
    // The shear rate and its slope at tau, from the table where it holds.
    void Rate(double tau, double& rate, double& slope) const;
    const Rheology& rh_;
    double u_;
    std::optional<FlowCurveTable> table_;
    // The last solved state, scaled by the stress scale of its gap: the start
    // of the next solve (the nodes of a quadrature lie close together).
    mutable bool warm_ = false;
    mutable double warm_r_ = 0, warm_t0_ = 0, warm_d_ = 0;
    double StressScale(double h) const;
};

}  // namespace velmora::study
