#pragma once
// The root of a monotone function of one variable, found so that it cannot
// stall: the root is bracketed first (steps that double, within the given
// limits), then polished by Newton steps where the slope is known and by
// secant steps otherwise, each kept inside the bracket; a step that leaves
// the bracket or does not halve it within two steps is replaced by the
// Illinois step of regula falsi, and that by bisection. Where the direction
// is unknown both sides of the start are searched, then (with `scan`) a grid
// over the whole range, so a function that turns is not given up early. Every solve ends
// with a value, an error estimate and a status: no exceptions.
//
// The function may be evaluated to an accuracy that the finder asks for
// (a relative hint between `coarsest` and `finest`): coarse while the steps
// are large, tighter as they shrink. A sample's sign is trusted only when
// |value| exceeds its error; otherwise it is evaluated again more finely,
// so the bracket is never built on noise.
#include <cmath>
#include <functional>

namespace velmora::study {

struct RootSample {
    double value = 0;
    double slope = NAN;  // df/dt, NaN when unknown
    double error = 0;    // absolute error estimate of value
};

enum class RootStatus {
    Solved,
    // The function keeps one sign up to the limit: the root lies below `lower`
    // (NoRootBelow) or above `upper` (NoRootAbove), or does not exist.
    NoRootBelow,
    NoRootAbove,
    // A sample was not a number, or the evaluations ran out.
    Failed,
};

struct Root {
    double t = 0;
    double error = 0;          // absolute error estimate of t
    RootStatus status = RootStatus::Failed;
    RootSample at_end;         // NoRoot*: the sample at the limit reached; Solved: at t
    double slope = NAN;        // df/dt near the root (secant when no slope is given)
    int evaluations = 0;
};

struct RootSearch {
    double start = 0;
    double step = 1;                 // first step of the bracket search, > 0
    double lower = -HUGE_VAL, upper = HUGE_VAL;
    int direction = 0;               // +1: f rises with t; -1: falls; 0: found from the samples
    double slope_guess = NAN;        // a rough df/dt for the first step, when f gives none
    // How far the bracket's steps go past the root that the slope predicts:
    // 1 where f's own slope is exact (a Newton step that crosses a concave
    // f's root, or closes in on a convex one's), more where it is rough.
    double overshoot = 1.5;
    // Where f gives its own slope: the bracket search takes the Newton step
    // (times `overshoot`) however short, while each such step at least
    // halves |f| (otherwise no step is below a tenth of a step that doubles),
    // and goes straight to the limit where the root that the slope predicts
    // lies beyond it (an out-of-reach root is then shown by one sample);
    // a root known to within a last Newton step is the sample taken.
    bool follow_slope = false;
    int scan = 0;                    // direction unknown: grid points over [lower, upper] tried last
    double abs_tol = 0;              // converged when the bracket or the step is below
    double rel_tol = 1e-12;          //   abs_tol + rel_tol |t|
    double f_tol = 0;                // or when |f| <= f_tol
    int max_evaluations = 300;
    double coarsest = 1e-3, finest = 1e-12;  // accuracy hints passed to f
};

// f(t, accuracy): the sample at t to about that relative accuracy.
using RootFunction = std::function<RootSample(double t, double accuracy)>;
Root FindRoot(const RootFunction& f, const RootSearch& search);

// The same for a function evaluated exactly (the accuracy hint ignored).
Root FindRoot(const std::function<double(double)>& f, const RootSearch& search);

}  // namespace velmora::study
