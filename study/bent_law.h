#pragma once
// The local flow law as the bent blade's film needs it: the pressure
// gradient G(Q, h) of any liquid with its derivatives in h and Q (closed
// forms for a straight flow curve; the local solve otherwise, dG/dh from
// its sensitivities), and the wall stresses.
#include "study/local_flow.h"
#include "study/rheology.h"

namespace velmora::study {

// The pressure gradient of a liquid and its derivatives in h and Q.
class BentLaw {
public:
    BentLaw(const Liquid& liquid, double speed);
    void Gradient(double q, double h, double& g, double& g_h, double& g_q) const;
    double Gradient(double q, double h) const;
    // The shear stresses on the web and on the blade.
    void Stresses(double q, double h, double& tau_web, double& tau_blade) const;
    double Speed() const { return u_; }
    // Builds the flow curve's table out to the wall stress `stress` (a
    // shear-thinning liquid; nothing otherwise): the laws read it and never
    // change it, and integrate across the gap beyond it (slower).
    void Cover(double stress) { law_.Cover(stress); }
    // Whether the law reads such a table (a shear-thinning Carreau-Yasuda liquid).
    bool Tabulated() const { return law_.Table() != nullptr; }
    // The stress scale of a gap h: the drag's shear rate times the viscosity there.
    double StressScale(double h) const { return law_.StressScale(h); }
    // An apparent viscosity at the shear rate `rate`.
    double Viscosity(double rate) const { return rheology_.Viscosity(rate); }
    // The law's relative accuracy (its local solves).
    double Accuracy() const { return mu_ > 0 ? 1e-15 : 1e-11; }

private:
    Rheology rheology_;
    LocalFlowLaw law_;
    double u_, mu_;  // mu_ > 0: a straight flow curve, in closed form
    mutable LocalFlowLaw::Warm warm_;
};

}  // namespace velmora::study
