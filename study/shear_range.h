#pragma once
// The shear rates of a solved film and the liquid's apparent viscosity at
// them. The stress is linear across the gap, so the largest |du/dy| of a
// cross-section is at a wall; inside the gap the rate passes through zero
// wherever the stress changes sign. The range reported is that of the
// cross-sections' largest rate along the blade: its lowest and highest
// value (where the liquid is sheared least and most), with the apparent
// viscosity eta = tau / rate at those two rates (the flow curve is
// monotone, so the viscosity over the range lies between them).
#include <memory>

#include "study/study_result.h"

namespace velmora::study {

struct ShearRange {
    double min_rate = 0, max_rate = 0;            // 1/s
    double min_rate_at = 0, max_rate_at = 0;      // m from the inlet
    double min_viscosity = 0, max_viscosity = 0;  // Pa s
    struct {
        double min_rate = 0, max_rate = 0, min_viscosity = 0, max_viscosity = 0;
    } errors;                                     // absolute
};

// For a result whose flow rate, exit gap, inputs (and cover, over a soft
// roll) are set, with their error estimates in r.errors. The extremes are
// found on 25 stations, each refined by a Brent search between
// its neighbours. Throws StudyError (NotConverged) when a local solve fails.
// `table`: the flow curve table of the liquid that the solve's films built
// (they met the same stresses), or null for one of its own.
class FlowCurveTable;
ShearRange ComputeShearRange(const Result& r, std::shared_ptr<FlowCurveTable> table = nullptr);

}  // namespace velmora::study
