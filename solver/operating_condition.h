#pragma once

namespace velmora {

// The five operating conditions in centimetre–second units. Never validated:
// zero, negative and inconsistent values go into the solver as they are.
struct TOperatingCondition {
    double L = 0.0;   // blade width, cm
    double H0 = 0.0;  // minimum gap at the exit edge x = L, cm
    double H1 = 0.0;  // maximum gap at the inlet edge x = 0, cm
    double U = 0.0;   // base film speed, cm/s
    double Mu = 0.0;  // viscosity, Pa.s
};

}  // namespace velmora
