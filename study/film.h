#pragma once
// The film under the blade for one gap, liquid, speed and inlet pressure:
// the flow rate that makes p(L) = 0 with p(0) = p_in, and the figures that
// follow from the pressure gradient G(x) (lubrication approximation).
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "study/gap.h"
#include "study/local_flow.h"
#include "study/rheology.h"

namespace velmora::study {

struct Estimate {
    double value = 0;
    double error = 0;  // absolute
};

struct FilmSolution {
    Estimate flow_rate, load, centre_of_pressure, max_pressure, min_pressure;
    Estimate web_shear_force, blade_shear_force;
    // The liquid's whole force on the blade along the web: the pressure on
    // its inclined face plus the shear, = p_in H1 - web shear (the liquid's
    // momentum balance between inlet and exit).
    Estimate blade_force;
    // Each figure's slope in H0 as a load mode moves the exit gap (the tilt
    // held), to about a thousandth: the load's for the load balance's Newton
    // steps, every one's to carry a solved exit gap's error. Not figures.
    struct ExitGapSlopes {
        double flow_rate = NAN, load = NAN, centre_of_pressure = NAN, max_pressure = NAN, min_pressure = NAN;
        double web_shear_force = NAN, blade_shear_force = NAN, blade_force = NAN;
    } exit_gap_slope;
    // The load is zero within its error: no centre of pressure to speak of.
    bool pressure_vanishes = false;
    double max_pressure_at = 0, min_pressure_at = 0;
    std::vector<std::pair<double, double>> backflow;
};

class Film {
public:
    // `tabulated` as for LocalFlowLaw: off only to check the fast path.
    // The film keeps its own copies of the gap and the liquid.
    // `table`: the flow curve table of this liquid that the caller's other
    // films of this thread share (LocalFlowLaw), or null.
    Film(const Gap& gap, const Liquid& liquid, double speed, double inlet_pressure, bool tabulated = true,
         std::shared_ptr<FlowCurveTable> table = nullptr);
    // Tighter tolerances on every integral and solve: the reference path
    // that the error estimates are checked against.
    void UseReferenceTolerances() { reference_ = true; }
    // Also each figure's slope in the exit gap (FilmSolution::exit_gap_slope),
    // for a gap that a load mode moves; NaN without.
    void FindExitGapSlopes() { slopes_ = true; }
    // Finds Q so that p(L) = 0, then every figure. Throws StudyError.
    FilmSolution Solve();
    // With a known flow rate (profiles of a solved case).
    void SetFlowRate(double q) { q_ = q; }
    double FlowRate() const { return q_; }
    LocalFlow At(double x) const { return law_.Invert(q_, gap_(x)); }
    // The pressure rise from a to b: the integral of G.
    double Rise(double a, double b) const;
    const LocalFlowLaw& Law() const { return law_; }
    // The stresses a film over `gap` expects to meet: the drag's at the
    // narrowest gap, twice over for the pressure's share, and the pond's
    // across the widest.
    static double ExpectedStress(const Gap& gap, const LocalFlowLaw& law, double inlet_pressure);

private:
    Estimate NewtonianFlowRate(double mu) const;
    // The flow rate, non-Newtonian liquids: the root finder's last Newton
    // step, no larger than a relative kLooseSearch, whose result Solve()
    // takes to within kLooseStep before its last step.
    double LooseFlowRate();
    static constexpr double kLooseSearch = 1e-4;
    static constexpr double kLooseStep = 1e-6;
    // The relative tolerance of the last pass's slopes in Q.
    static constexpr double kSlopeTol = 1e-8;
    bool smooth() const;
    std::vector<std::pair<double, double>> Backflow() const;
    // The gap at which the stress vanishes on `wall` for the current flow rate.
    double ReversalGap(LocalFlowLaw::Wall wall) const;
    // Where the integrands lose smoothness: the gap's breaks and, for the
    // power law, where the stress changes sign at a wall.
    std::vector<double> Breaks(double a, double b) const;
    double rel_tol() const;

    // The absolute rounding floor of the integral of G (Pa): the noise of the
    // local solves, which the quadrature cannot go below where the pressure
    // gradient cancels (nearly parallel gaps).
    double GradientNoise() const;
    double MagnitudeTolerance() const;

    Gap gap_;
    Rheology rheology_;
    LocalFlowLaw law_;
    double u_, p_in_;
    double q_ = 0;
    bool reference_ = false;
    bool slopes_ = false;
    double noise_ = 0;  // GradientNoise(), once per film
    LocalFlowLaw::Warm warm_;  // this film's warm start of the local solves
    // The points between the quadrature's intervals at the last flow rate
    // tried: the next one's integrals start out split there.
    std::vector<double> partition_;
};

}  // namespace velmora::study
