#pragma once
// A fast pressure sweep for the exit-gradient search, bit-identical to the
// general sweep (one RungeKuttaGillStep per interval).
//
// With one equation and a gradient that depends on the gap alone, the four
// stages of a step all see the same derivative. Per pass and grid point the
// step's constants (k, the stage increments) depend only on the gap and Hp,
// so they are formed for four points at a time; the pressures are then
// chained through ordinary double additions and every step is checked
// against an exact reconstruction of the extended-precision roundings. A
// step that cannot be proven equal is redone by the extended-precision step.
#include <cstdint>
#include <vector>

#include "solver_state.h"

namespace velmora {

// How the search sweeps the grid on each pass.
enum class TSweepMethod {
    General,         // RungeKuttaGillStep at every interval, the gradient at every stage
    Specialised,     // the fast loop where the processor allows it, else SpecialisedX87
    SpecialisedX87,  // the same step written once for a constant gradient, extended precision only
};

// Whether the search may decide a pass from the signs of its inlet pressures
// alone (see inlet_pressure_estimate.h), sweeping it only when the value is
// needed. Only with a specialised sweep; the outcome is the same either way.
enum class TPassSkipping { Off, DecidedPasses };

// Runs the exit-gradient search with the given sweep. SearchExitGradient(state)
// is SearchExitGradient(state, TSweepMethod::Specialised, TPassSkipping::DecidedPasses).
void SearchExitGradient(TSolverState& state, TSweepMethod method,
                        TPassSkipping skipping = TPassSkipping::DecidedPasses);

// One step from pressure y at a point of gap `gap`, as RungeKuttaGillStep
// computes it for CurrentGap = gap, with a = 6 * Mu * U and hp2 = 2 * Hp
// formed in extended precision. Does not check the floating-point flags.
double SpecialisedStep(long double a, long double hp2, double gap, double y);

// Scratch storage of the specialised sweep, reused by every search.
class TSpecialisedSweep {
public:
    // Prepares the grid and the per-point gap terms for the tables' N.
    // Computes X and H as the first pass will write them, without writing
    // them. Returns false, leaving the tables alone and the flags clear, when
    // the fast loop cannot be used for this search (N below 1, a grid point
    // or gap that fails, a gap or viscosity term outside the range where the
    // fast loop is exact); the search then sweeps the general way.
    bool Prepare(const TSolverState& state, TSweepMethod method);

    // One pass with the current Hp: writes P[0..N] (and X, H on the first
    // pass) and CurrentGap as the general sweep would. Returns false, having
    // written nothing, when Hp lies outside the fast loop's range.
    bool Run(TSolverState& state, bool firstPass);

    // Whether Run accepts thickness hp (it declines outside the fast ranges).
    static bool Accepts(double hp);

    // After a successful Prepare: the gaps of points 0..N and 6 Mu U as the
    // gradient forms it.
    const double* Gaps() const;
    long double GradientFactor() const { return a_; }

    // Steps of the last Run that were redone in extended precision.
    std::int64_t RedoneSteps() const { return redone_; }

private:
    bool useVector_ = false;
    std::int32_t n_ = 0;
    long double a_ = 0;  // 6 * Mu * U
    double aHi_ = 0, aLo_ = 0;
    std::int64_t redone_ = 0;
    // Per point: grid position, gap, cube of the gap split into two doubles,
    // reciprocal of the high part.
    std::vector<double> x_, gap_, cubeHi_, cubeLo_, cubeRcp_;
    // Per point and pass: the step's constants (see the .cpp) and pressures.
    std::vector<double> halfK_, incHi_, incLo_, incSlack_, drift_, driftSlack_, good_, y_;

    void SweepFast(long double hp2);
};

}  // namespace velmora
