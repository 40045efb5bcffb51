#pragma once
// The liquid's flow curve, read backwards: the shear rate that a shear stress
// gives (odd in the stress), its derivative, and the constants of the power law.
#include "study/study_case.h"

namespace velmora::study {

class Rheology {
public:
    explicit Rheology(const Liquid& liquid);
    LiquidModel Model() const { return model_; }
    // Apparent viscosity eta(rate), Pa s, for rate >= 0.
    double Viscosity(double rate) const;
    // Shear rate f(tau) and df/dtau.
    void Rate(double tau, double& rate, double& slope) const;
    // Carreau-Yasuda: stress tau(rate) and d(tau)/d(rate), odd in the rate.
    void Stress(double rate, double& tau, double& slope) const;
    double Mu() const { return mu_; }          // Newtonian viscosity
    // The viscosity of a flow curve that is a straight line (Newtonian, a
    // power law of index 1, Carreau-Yasuda without thinning); 0 otherwise.
    double PlainViscosity() const;
    double K() const { return k_; }
    double M() const { return m_; }            // 1/n for the power law
    double Lambda() const { return lambda_; }  // Carreau-Yasuda time constant
    double A() const { return a_; }            // Yasuda exponent

private:
    // Carreau-Yasuda stress and d(stress)/d(rate) at rate >= 0.
    void CarreauStress(double rate, double& tau, double& slope) const;
    LiquidModel model_;
    double mu_ = 0, k_ = 0, n_ = 1, m_ = 1;
    double eta0_ = 0, etainf_ = 0, lambda_ = 0, a_ = 2;
};

}  // namespace velmora::study
