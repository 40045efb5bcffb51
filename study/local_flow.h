#pragma once
// The local flow law of a gap h between the web (y = 0, speed U) and the
// blade (y = h, at rest): the shear stress is linear across the gap,
// tau(y) = tau_web + G y with G = dp/dx, the velocity meets u(0) = U and
// u(h) = 0, and the flow rate is q = integral of u dy.
#include <memory>

#include "study/flow_curve_table.h"
#include "study/rheology.h"

namespace velmora::study {

struct LocalFlow {
    double gradient = 0;      // G = dp/dx, Pa/m
    double dgradient_dq = 0;  // dG/dq at fixed h
    double tau_web = 0;       // shear stress tau_xy at y = 0, Pa
    double tau_blade = 0;     // at y = h
    double dtau_web_dq = 0;   // d(tau_web)/dq at fixed h
    // Set only when Invert is asked for them (0 otherwise):
    double dgradient_dh = 0;  // dG/dh at fixed q
    double dtau_web_dh = 0;   // d(tau_web)/dh at fixed q
};

class LocalFlowLaw {
public:
    // With `tabulated` (the default) a shear-thinning Carreau-Yasuda liquid
    // takes its velocity moments from a FlowCurveTable; without it they are
    // integrated across the gap each time (the reference the table is tested against).
    // `table`, when given, is a table of the same liquid that the caller's
    // other laws of this thread share (films of one case at other speeds or
    // gaps): each grows it for all. Without it the law makes its own.
    LocalFlowLaw(const Rheology& rheology, double speed, bool tabulated = true,
                 std::shared_ptr<FlowCurveTable> table = nullptr);
    // The table, to share with the next law (null without one).
    const std::shared_ptr<FlowCurveTable>& Table() const { return table_; }
    // The pressure gradient that carries q through a gap h. Throws StudyError
    // (NotConverged) when the local solve fails.
    // `warm`, when given, is the caller's warm start: the last state solved
    // with it (scaled by its gap's stress scale, a function of r = q/(U h)
    // alone for a power law), carried to the new r and h by its slopes in
    // r and ln h, starts the next solve, as the nodes of a quadrature lie
    // close together. One per thread.
    struct Warm {
        bool set = false;
        double r = 0, log_h = 0, t0 = 0, d = 0;
        double dt0_dr = 0, dd_dr = 0, dt0_dlogh = 0, dd_dlogh = 0;
    };
    // `height_slopes`: also the state's slopes in h at fixed q.
    LocalFlow Invert(double q, double h, Warm* warm = nullptr, bool height_slopes = false) const;
    // Builds the flow curve table (when there is one) out to `stress`: the
    // local solves read it and never change it, and integrate across the gap
    // where a stress lies beyond it (accurate, but slower). A film covers the
    // stresses it expects up front and those it meets as it goes.
    void Cover(double stress);
    // The stress scale of a gap h: the drag's shear rate times the viscosity
    // there; with `log_slope`, also its slope d ln(scale) / d ln h.
    double StressScale(double h, double* log_slope = nullptr) const;
    // The flow rate that the gradient G carries through a gap h.
    double FlowRate(double gradient, double h) const;
    // The flow rate through a gap h at which the shear stress vanishes on the
    // blade (below it the liquid next to the blade flows back) or on the web.
    enum class Wall { Web, Blade };
    // `start`, when given and negative, is a wall stress to start the solve
    // from (a nearby gap's); it receives the one solved.
    double ReversalFlowRate(double h, Wall wall, double* start = nullptr) const;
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
    // The integrals over s in [0, 1] of s^k (1 + e s)^p for k = 0 .. count-1
    // (count <= 3), |e| < 1/4: the power law's moments without a stress
    // reversal in the gap.
    static void PowerMoments(double p, double e, int count, double* out);
    Moments AcrossTheGap(double tau_web, double delta) const;
    // The moments from the shear rate at both walls (f0, fh) and the
    // differences of the flow curve's integrals between them
    // (f1 = F1(th) - F1(t0), f2 = F2(th) - F2(t0)), with tau = t0 + d s.
    static Moments FromWallIntegrals(double t0, double d, double f0, double fh, double f1, double f2);
    // The shear rate and its slope at tau, from the table where it holds.
    void Rate(double tau, double& rate, double& slope) const;
    // The 2x2 Newton solve of Invert from (t0, d); false when it fails.
    bool NewtonState(double q, double h, double& t0, double& d, Moments& m) const;
    // The bracketed solve that cannot fail for a monotone flow law: the
    // gradient d/h by its flow rate, which falls with it, each with the web
    // stress that makes u(0) = U, which m0 gives monotonically.
    bool BracketedState(double q, double h, double& t0, double& d, Moments& m) const;
    double WebStress(double d, double h, Moments& m) const;
    Rheology rh_;  // copies: a copied law stays whole
    double u_;
    double log_u_;  // ln U, for the power law's stress scale
    std::shared_ptr<FlowCurveTable> table_;
    double plain_mu_ = 0;  // > 0: the flow curve is a straight line of this viscosity
};

}  // namespace velmora::study
