#pragma once
// The figures a coat's thickness gives: its weights per area and the film's
// reduced Reynolds number. Every solver path writes them through these.
#include "study/study_case.h"
#include "study/study_result.h"

namespace velmora::study {

// g/m² of a layer `thickness` (m) thick of a liquid of `density` (kg/m³).
inline double CoatWeightOf(double density, double thickness) { return 1000.0 * density * thickness; }

// The wet coat weight of r.wet_thickness and, where the solids are known,
// the dry one; neither without a density.
inline void SetCoatWeights(Result& r, const Liquid& l) {
    if (!l.density) return;
    r.wet_coat_weight = CoatWeightOf(*l.density, r.wet_thickness);
    if (l.solids) r.dry_coat_weight = *r.wet_coat_weight * *l.solids;
}

// rho U H0² / (eta L): the film's inertia against its viscous forces, with
// eta the viscosity at the exit's drag rate U/H0.
inline double ReducedReynolds(double density, double speed, double exit_gap, double viscosity, double length) {
    return density * speed * exit_gap * exit_gap / (viscosity * length);
}

}  // namespace velmora::study
