#include "desktop/study/StudyQuantities.h"

namespace velmora::desktop {

const std::vector<StudyQuantity>& StudyQuantities() {
    using K = QuantityKind;
    using G = CaseGroup;
    static const std::vector<StudyQuantity> quantities{
        {"blade.length", "Blade length", "L",
         "Length of the blade along the web's motion, from the inlet (x = 0) to the exit (x = L).", K::Length,
         G::Blade, "mm"},
        {"blade.exit_gap", "Exit gap", "H0",
         "Gap between the blade and the web at the exit edge x = L, where the coated film leaves. "
         "In load mode the start of the search for the gap that carries the load.",
         K::Length, G::Blade, "µm"},
        {"blade.inlet_gap", "Inlet gap", "H1", "Gap between the blade and the web at the inlet edge x = 0.",
         K::Length, G::Blade, "µm"},
        {"blade.angle", "Blade angle", "θ",
         "Angle between the blade and the web; the inlet gap follows as H1 = H0 + L tan θ.", K::Angle, G::Blade,
         "deg"},
        {"liquid.viscosity", "Viscosity", "μ", "Dynamic viscosity of the Newtonian liquid.", K::Viscosity,
         G::Liquid, "mPa s"},
        {"liquid.consistency", "Consistency", "K",
         "Consistency of the power-law liquid, whose viscosity is η = K γ̇^(n−1) at shear rate γ̇.",
         K::Consistency, G::Liquid, "Pa s^n"},
        {"liquid.index", "Flow index", "n",
         "Power-law index: below 1 the liquid thins under shear, above 1 it thickens (0.2 ≤ n ≤ 2).", K::Number,
         G::Liquid, ""},
        {"liquid.zero_shear_viscosity", "Zero-shear viscosity", "η0",
         "Carreau–Yasuda viscosity at rest: η = η∞ + (η0 − η∞)(1 + (λγ̇)^a)^((n−1)/a).", K::Viscosity,
         G::Liquid, "mPa s"},
        {"liquid.infinite_shear_viscosity", "Infinite-shear viscosity", "η∞",
         "Carreau–Yasuda viscosity at very high shear rates.", K::Viscosity, G::Liquid, "mPa s"},
        {"liquid.time_constant", "Time constant", "λ",
         "Carreau–Yasuda time constant: 1/λ is the shear rate at which thinning sets in.", K::Time, G::Liquid,
         "s"},
        {"liquid.a", "Yasuda exponent", "a", "Carreau–Yasuda exponent of the transition from η0 to the power law.",
         K::Number, G::Liquid, ""},
        {"liquid.density", "Density", "ρ",
         "Density of the wet liquid; needed for the coat weights and the reduced Reynolds number. "
         "Leave empty when unknown.",
         K::Density, G::Liquid, "kg/m³", true},
        {"liquid.solids", "Solids fraction", "φ",
         "Mass fraction of solids (0 to 1); the dry coat weight is φ times the wet one. Leave empty when unknown.",
         K::Number, G::Liquid, "", true},
        {"process.speed", "Web speed", "U", "Speed of the web that drags the liquid through the gap.", K::Speed,
         G::Process, "m/min"},
        {"process.inlet_pressure", "Inlet pressure", "p_in",
         "Pressure of the pond or applicator at the inlet x = 0; the pressure at the exit is zero.",
         K::Pressure, G::Process, "kPa"},
        {"process.load", "Blade load", "F",
         "Force per unit width pressing the blade onto the liquid; in load mode the exit gap is found so that "
         "the liquid's load W equals F.",
         K::LoadPerWidth, G::Mode, "N/m"},
        {"process.target_coat_weight", "Target wet coat weight", "w",
         "Wet coat weight wanted: ρ Hp, the mass of liquid per unit area of web. Needs the density.",
         K::CoatWeight, G::Mode, "g/m²"},
    };
    return quantities;
}

const StudyQuantity* FindQuantity(const QString& key) {
    for (const StudyQuantity& quantity : StudyQuantities()) {
        if (key == quantity.key) return &quantity;
    }
    return nullptr;
}

QString HelpText(const StudyQuantity& quantity) {
    return QString("%1, symbol %2 (%3 in a case file)\n\n%4")
        .arg(quantity.label, quantity.symbol, quantity.key, quantity.definition);
}

}  // namespace velmora::desktop
