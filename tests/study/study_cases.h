#pragma once
// Cases shared by the study engine's tests.
#include "study/study.h"

namespace velmora::study::testing {

// The calculator's default case in SI units: L 40 mm, H0 1 mm, H1 5 mm,
// U 40 mm/s, mu 50 Pa s.
inline Case DefaultCase() {
    Case c;
    c.blade.length = 0.04;
    c.blade.exit_gap = 1e-3;
    c.blade.inlet_gap = 5e-3;
    c.process.speed = 0.04;
    c.liquid.viscosity = 50.0;
    return c;
}

inline double Relative(double value, double expected) { return (value - expected) / expected; }

}  // namespace velmora::study::testing
