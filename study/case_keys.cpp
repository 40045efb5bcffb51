#include "study/case_keys.h"

#include <algorithm>

namespace velmora::study {

namespace {

using D = Dimension;
using G = KeyGroup;
using K = KeyKind;
using M = Mounting;
using N = Need;
using T = Task;

// The sets most uses name.
constexpr Among<Mounting> Bevel = Of(M::Bevel);
constexpr Among<Mounting> Bent = Of(M::Bent);  // the face and its bending give the gap
constexpr Among<Mounting> Elastic = Of(M::Bevel, M::Bent);
constexpr Among<GapShape> Drawn = Of(GapShape::Plane, GapShape::Exponential);  // a gap by formula, not by table
constexpr Among<GapShape> Tabled = Of(GapShape::Table);
constexpr Among<Task> GapFound = Of(T::Load, T::TargetLoad);  // the exit gap found from the load
constexpr Among<Task> Targets = Of(T::TargetSpeed, T::TargetLoad);
constexpr Among<LiquidModel> Newtonian = Of(LiquidModel::Newtonian);
constexpr Among<LiquidModel> PowerLaw = Of(LiquidModel::PowerLaw);
constexpr Among<LiquidModel> CarreauYasuda = Of(LiquidModel::CarreauYasuda);
constexpr Among<RollCover> SoftRoll = Of(RollCover::Soft);

// One row a key. `slot` and the choice accessors are captureless lambdas.
constexpr CaseKey Keys[] = {
    {.key = "blade.shape", .kind = K::Choice, .label = "Gap shape", .symbol = "h(x)",
     .help = "Shape of the gap between blade and web: plane, exponential, or a table of points (x, h).",
     .group = G::Blade, .choices = {"plane", "exponential", "table"},
     .choice_labels = {"Plane", "Exponential", "Table"},
     .read_choice = [](const Case& c) { return static_cast<int>(c.blade.shape); },
     .write_choice = [](Case& c, int i) { c.blade.shape = static_cast<GapShape>(i); },
     .uses = Uses({.mountings = Bent, .need = N::Ignored}, {.need = N::Defaulted})},
    {.key = "blade.length", .kind = K::Quantity, .dimension = D::Length, .label = "Blade length", .symbol = "L",
     .help = "Length of the blade along the web's motion, from the inlet (x = 0) to the exit (x = L).",
     .group = G::Blade, .shown_unit = "mm", .unit_role = UnitRole::Position, .start = "40.0 mm",
     .slot = [](Case& c) { return KeySlot{&c.blade.length}; },
     .uses = Uses({.mountings = Bent, .need = N::Refused}, {.mountings = Bevel}, {.shapes = Tabled, .need = N::FromTable}, {})},
    {.key = "blade.exit_gap", .kind = K::Quantity, .dimension = D::Length, .label = "Exit gap", .symbol = "H0",
     .help = "Gap between the blade and the web at the exit edge x = L, where the coated film leaves. "
             "In load mode the start of the search for the gap that carries the load.",
     .group = G::Blade, .shown_unit = "µm", .unit_role = UnitRole::Gap, .start = "1.0 mm",
     .slot = [](Case& c) { return KeySlot{&c.blade.exit_gap}; },
     .uses = Uses({.mountings = Bent, .need = N::Refused}, {.mountings = Bevel, .need = N::Start}, {.shapes = Drawn, .tasks = GapFound, .need = N::Start},
                  {.shapes = Drawn})},
    {.key = "blade.inlet_gap", .kind = K::Quantity, .dimension = D::Length, .label = "Inlet gap", .symbol = "H1",
     .help = "Gap between the blade and the web at the inlet edge x = 0.", .group = G::Blade, .shown_unit = "µm",
     .start = "5.0 mm", .slot = [](Case& c) { return KeySlot{&c.blade.inlet_gap}; },
     .uses = Uses({.mountings = Bent, .need = N::Refused}, {.mountings = Bevel, .need = N::Refused}, {.shapes = Drawn, .need = N::Either}),
     .partner = "blade.angle"},
    {.key = "blade.angle", .kind = K::Quantity, .dimension = D::Angle, .label = "Blade angle", .symbol = "θ",
     .help = "Angle between the blade and the web; the inlet gap follows as H1 = H0 + L tan θ.",
     .group = G::Blade, .shown_unit = "deg", .slot = [](Case& c) { return KeySlot{nullptr, &c.blade.angle}; },
     .uses = Uses({.mountings = Bent, .need = N::Refused}, {.mountings = Bevel, .need = N::Refused}, {.shapes = Drawn, .tasks = GapFound},
                  {.shapes = Drawn, .need = N::Either}),
     .partner = "blade.inlet_gap"},
    {.key = "blade.table", .kind = K::TablePath, .label = "Gap table", .symbol = "h(x)",
     .help = "CSV file of the points (x, h) of a table-shaped gap, x from 0 at the inlet to L at the exit; "
             "found from the case file's folder.",
     .group = G::Blade,
     .uses = Uses({.mountings = Bent, .need = N::Ignored}, {.mountings = Bevel, .need = N::Ignored}, {.shapes = Tabled})},
    {.key = "blade.mounting", .kind = K::Choice, .label = "Mounting", .symbol = "",
     .help = "How the blade is held: rigid (the gap as given), bevel (a rigid bevel at the tip of an elastic "
             "free length forms the gap, placed by the holder) or bent (the blade's flat face forms the gap "
             "over a wetted length, bending under the film).",
     .group = G::Blade, .choices = {"rigid", "bevel", "bent"},
     .choice_labels = {"Rigid", "Bevel", "Bent"},
     .read_choice = [](const Case& c) { return static_cast<int>(c.blade.mounting); },
     .write_choice = [](Case& c, int i) { c.blade.mounting = static_cast<Mounting>(i); },
     .uses = Uses({.mountings = Of(M::Bevel, M::Bent), .need = N::Defaulted})},
    {.key = "blade.thickness", .kind = K::Quantity, .dimension = D::Length, .label = "Blade thickness", .symbol = "t",
     .help = "Thickness of the elastic blade (bevel mounting).", .group = G::Blade, .shown_unit = "mm",
     .slot = [](Case& c) { return KeySlot{&c.blade.thickness}; },
     .uses = Uses({.mountings = Elastic})},
    {.key = "blade.free_length", .kind = K::Quantity, .dimension = D::Length, .label = "Free length", .symbol = "ℓ",
     .help = "Length of the blade from the holder to the tip, which bends (bevel mounting).", .group = G::Blade,
     .shown_unit = "mm", .slot = [](Case& c) { return KeySlot{&c.blade.free_length}; },
     .uses = Uses({.mountings = Elastic})},
    {.key = "blade.modulus", .kind = K::Quantity, .dimension = D::Modulus, .label = "Blade modulus", .symbol = "E",
     .help = "Young's modulus of the blade's material (bevel mounting).", .group = G::Blade, .shown_unit = "GPa",
     .slot = [](Case& c) { return KeySlot{&c.blade.modulus}; },
     .uses = Uses({.mountings = Elastic})},
    {.key = "blade.poisson", .kind = K::Number, .label = "Poisson's ratio", .symbol = "ν",
     .help = "Poisson's ratio of the blade's material; the strip bends with D = E t³ / (12 (1 − ν²)) "
             "(bevel mounting).",
     .group = G::Blade, .slot = [](Case& c) { return KeySlot{&c.blade.poisson}; },
     .uses = Uses({.mountings = Elastic})},
    {.key = "blade.holder_angle", .kind = K::Quantity, .dimension = D::Angle, .label = "Holder angle", .symbol = "θ",
     .help = "Angle between the clamped blade and the web at the holder (bevel mounting).", .group = G::Blade,
     .shown_unit = "deg", .unit_role = UnitRole::Angle,
     .slot = [](Case& c) { return KeySlot{&c.blade.holder_angle}; },
     .uses = Uses({.mountings = Elastic})},
    {.key = "blade.bevel_angle", .kind = K::Quantity, .dimension = D::Angle, .label = "Bevel angle", .symbol = "β",
     .help = "Angle at which the bevel is ground to the blade's web side; its face meets the web at θ − β − φ "
             "(bevel mounting).",
     .group = G::Blade, .shown_unit = "deg", .slot = [](Case& c) { return KeySlot{&c.blade.bevel_angle}; },
     .uses = Uses({.mountings = Bent, .need = N::Refused}, {.mountings = Bevel})},
    {.key = "blade.engagement", .kind = K::Quantity, .dimension = D::Length, .label = "Engagement", .symbol = "e",
     .help = "Height of the unloaded blade's exit edge over the web, negative into the web; places the holder "
             "in gap mode (bevel mounting).",
     .group = G::Blade, .shown_unit = "µm", .slot = [](Case& c) { return KeySlot{&c.blade.engagement}; },
     .uses = Uses({.mountings = Elastic, .tasks = Of(T::Gap)}, {.mountings = Elastic, .need = N::Defaulted})},
    {.key = "liquid.model", .kind = K::Choice, .label = "Liquid model", .symbol = "η(γ̇)",
     .help = "How the viscosity depends on the shear rate: newtonian, power-law or carreau-yasuda.",
     .group = G::Liquid, .choices = {"newtonian", "power-law", "carreau-yasuda"},
     .choice_labels = {"Newtonian", "Power law", "Carreau–Yasuda"},
     .read_choice = [](const Case& c) { return static_cast<int>(c.liquid.model); },
     .write_choice = [](Case& c, int i) { c.liquid.model = static_cast<LiquidModel>(i); },
     .uses = Uses({.need = N::Defaulted})},
    {.key = "liquid.viscosity", .kind = K::Quantity, .dimension = D::Viscosity, .label = "Viscosity", .symbol = "μ",
     .help = "Dynamic viscosity of the Newtonian liquid.", .group = G::Liquid, .shown_unit = "mPa s",
     .unit_role = UnitRole::Viscosity, .start = "50.0 Pa s", .slot = [](Case& c) { return KeySlot{&c.liquid.viscosity}; },
     .uses = Uses({.models = Newtonian})},
    {.key = "liquid.consistency", .kind = K::Quantity, .dimension = D::Consistency, .label = "Consistency",
     .symbol = "K",
     .help = "Consistency of the power-law liquid, whose viscosity is η = K γ̇^(n−1) at shear rate γ̇.",
     .group = G::Liquid, .shown_unit = "Pa s^n", .slot = [](Case& c) { return KeySlot{&c.liquid.consistency}; },
     .uses = Uses({.models = PowerLaw})},
    {.key = "liquid.index", .kind = K::Number, .label = "Flow index", .symbol = "n",
     .help = "Power-law index: below 1 the liquid thins under shear, above 1 it thickens (0.2 ≤ n ≤ 2).",
     .group = G::Liquid, .slot = [](Case& c) { return KeySlot{&c.liquid.index}; },
     .uses = Uses({.models = Of(LiquidModel::PowerLaw, LiquidModel::CarreauYasuda)})},
    {.key = "liquid.zero_shear_viscosity", .kind = K::Quantity, .dimension = D::Viscosity,
     .label = "Zero-shear viscosity", .symbol = "η0",
     .help = "Carreau–Yasuda viscosity at rest: η = η∞ + (η0 − η∞)(1 + (λγ̇)^a)^((n−1)/a).", .group = G::Liquid,
     .shown_unit = "mPa s", .slot = [](Case& c) { return KeySlot{&c.liquid.zero_shear_viscosity}; },
     .uses = Uses({.models = CarreauYasuda})},
    {.key = "liquid.infinite_shear_viscosity", .kind = K::Quantity, .dimension = D::Viscosity,
     .label = "Infinite-shear viscosity", .symbol = "η∞",
     .help = "Carreau–Yasuda viscosity at very high shear rates.", .group = G::Liquid, .shown_unit = "mPa s",
     .slot = [](Case& c) { return KeySlot{&c.liquid.infinite_shear_viscosity}; },
     .uses = Uses({.models = CarreauYasuda})},
    {.key = "liquid.time_constant", .kind = K::Quantity, .dimension = D::Time, .label = "Time constant",
     .symbol = "λ", .help = "Carreau–Yasuda time constant: 1/λ is the shear rate at which thinning sets in.",
     .group = G::Liquid, .shown_unit = "s", .slot = [](Case& c) { return KeySlot{&c.liquid.time_constant}; },
     .uses = Uses({.models = CarreauYasuda})},
    {.key = "liquid.a", .kind = K::Number, .label = "Yasuda exponent", .symbol = "a",
     .help = "Carreau–Yasuda exponent of the transition from η0 to the power law.", .group = G::Liquid,
     .slot = [](Case& c) { return KeySlot{&c.liquid.a}; },
     .uses = Uses({.models = CarreauYasuda})},
    {.key = "liquid.density", .kind = K::Quantity, .dimension = D::Density, .label = "Density", .symbol = "ρ",
     .help = "Density of the wet liquid; needed for the coat weights and the reduced Reynolds number. "
             "Leave empty when unknown.",
     .group = G::Liquid, .shown_unit = "kg/m³", .may_be_empty = true,
     .slot = [](Case& c) { return KeySlot{nullptr, &c.liquid.density}; },
     .uses = Uses({.tasks = Targets}, {.need = N::Optional})},
    {.key = "liquid.solids", .kind = K::Number, .label = "Solids fraction", .symbol = "φ",
     .help = "Mass fraction of solids (0 to 1); the dry coat weight is φ times the wet one. Leave empty when "
             "unknown.",
     .group = G::Liquid, .may_be_empty = true, .slot = [](Case& c) { return KeySlot{nullptr, &c.liquid.solids}; },
     .uses = Uses({.need = N::Optional}), .needs = "liquid.density"},
    {.key = "process.speed", .kind = K::Quantity, .dimension = D::Speed, .label = "Web speed", .symbol = "U",
     .help = "Speed of the web that drags the liquid through the gap.", .group = G::Process, .shown_unit = "m/min",
     .unit_role = UnitRole::Speed, .start = "40.0 mm/s", .slot = [](Case& c) { return KeySlot{&c.process.speed}; },
     .uses = Uses({.tasks = Of(T::TargetSpeed), .need = N::Solved}, {})},
    {.key = "process.inlet_pressure", .kind = K::Quantity, .dimension = D::Pressure, .label = "Inlet pressure",
     .symbol = "p_in",
     .help = "Pressure of the pond or applicator at the inlet x = 0; the pressure at the exit is zero.",
     .group = G::Process, .shown_unit = "kPa", .unit_role = UnitRole::Pressure, .start = "0 Pa",
     .slot = [](Case& c) { return KeySlot{&c.process.inlet_pressure}; },
     .uses = Uses({.need = N::Defaulted})},
    {.key = "process.mode", .kind = K::Choice, .label = "Mode", .symbol = "",
     .help = "What is given and what is solved: gap (both gaps given), load (the blade's load given, the exit "
             "gap solved) or target (a wet coat weight given, the speed or the load solved).",
     .group = G::Mode, .choices = {"gap", "load", "target"},
     .choice_labels = {"Fixed gap", "Blade load", "Target coat weight"},
     .read_choice = [](const Case& c) { return static_cast<int>(c.process.mode); },
     .write_choice = [](Case& c, int i) { c.process.mode = static_cast<Mode>(i); },
     .uses = Uses({.need = N::Defaulted})},
    {.key = "process.load", .kind = K::Quantity, .dimension = D::LoadPerWidth, .label = "Blade load", .symbol = "F",
     .help = "Force per unit width pressing the blade onto the liquid; in load mode the exit gap is found so that "
             "the liquid's load W equals F.",
     .group = G::Mode, .shown_unit = "N/m", .unit_role = UnitRole::Load,
     .slot = [](Case& c) { return KeySlot{&c.process.load}; },
     .uses = Uses({.tasks = Of(T::Load)}, {.tasks = Of(T::TargetLoad), .need = N::Solved},
                  {.tasks = Of(T::TargetSpeed), .need = N::Defaulted})},
    {.key = "process.target_coat_weight", .kind = K::Quantity, .dimension = D::CoatWeight,
     .label = "Target wet coat weight", .symbol = "w",
     .help = "Wet coat weight wanted: ρ Hp, the mass of liquid per unit area of web. Needs the density.",
     .group = G::Mode, .shown_unit = "g/m²", .slot = [](Case& c) { return KeySlot{&c.process.target_coat_weight}; },
     .uses = Uses({.tasks = Targets, .need = N::Either}),
     .partner = "process.target_dry_coat_weight"},
    {.key = "process.target_dry_coat_weight", .kind = K::Quantity, .dimension = D::CoatWeight,
     .label = "Target dry coat weight", .symbol = "w_dry",
     .help = "Dry coat weight wanted, instead of the wet one: the wet weight is this over the solids fraction. "
             "Needs the density and the solids. Leave empty to give the wet weight.",
     .group = G::Mode, .shown_unit = "g/m²", .may_be_empty = true,
     .slot = [](Case& c) { return KeySlot{nullptr, &c.process.target_dry_coat_weight}; },
     .uses = Uses({.tasks = Targets, .need = N::Either}),
     .partner = "process.target_coat_weight", .needs = "liquid.solids"},
    {.key = "process.solve_for", .kind = K::Choice, .label = "Solved for", .symbol = "",
     .help = "In target mode, the unknown that is solved to reach the coat weight: speed or load.",
     .group = G::Mode, .choices = {"speed", "load", ""},
     .choice_labels = {"Speed", "Load", ""},
     .read_choice = [](const Case& c) { return static_cast<int>(c.process.target_unknown); },
     .write_choice = [](Case& c, int i) { c.process.target_unknown = static_cast<TargetUnknown>(i); },
     .uses = Uses({.tasks = Targets, .need = N::Defaulted})},
    {.key = "roll.cover_thickness", .kind = K::Quantity, .dimension = D::Length, .label = "Cover thickness",
     .symbol = "t_c",
     .help = "Thickness of the backing roll's soft cover on its rigid core; with the cover's modulus it makes "
             "the roll give way by p t_c / E* where the pressure is p.",
     .group = G::Roll, .shown_unit = "mm", .slot = [](Case& c) { return KeySlot{&c.roll.cover_thickness}; },
     .uses = Uses({.rolls = SoftRoll})},
    {.key = "roll.cover_modulus", .kind = K::Quantity, .dimension = D::Modulus, .label = "Cover modulus",
     .symbol = "E*", .help = "Effective modulus of the backing roll's soft cover.", .group = G::Roll,
     .shown_unit = "MPa", .slot = [](Case& c) { return KeySlot{&c.roll.cover_modulus}; },
     .uses = Uses({.rolls = SoftRoll}), .needs = "roll.cover_thickness"},
    {.key = "roll.compliance", .kind = K::Choice, .label = "Cover compliance", .symbol = "",
     .help = "How the soft cover gives way: winkler (locally, by p t_c / E*) or half_space (an elastic "
             "half-space, each point's pressure pressing down the whole cover; for a cover much thicker "
             "than the blade).",
     .group = G::None, .choices = {"winkler", "half_space", ""}, .choice_labels = {"Winkler", "Half-space", ""},
     .read_choice = [](const Case& c) { return static_cast<int>(c.roll.compliance); },
     .write_choice = [](Case& c, int i) { c.roll.compliance = static_cast<Compliance>(i); },
     .uses = Uses({.rolls = SoftRoll, .need = N::Defaulted})},
};

}  // namespace

std::span<const CaseKey> CaseKeys() { return Keys; }

const CaseKey* FindCaseKey(std::string_view key) {
    const auto found = std::find_if(std::begin(Keys), std::end(Keys), [&](const CaseKey& k) { return k.key == key; });
    return found == std::end(Keys) ? nullptr : &*found;
}

bool IsNumeric(const CaseKey& k) { return k.kind == KeyKind::Quantity || k.kind == KeyKind::Number; }

Task TaskOf(const Case& c) {
    switch (c.process.mode) {
    case Mode::Gap: return Task::Gap;
    case Mode::Load: return Task::Load;
    case Mode::Target: break;
    }
    return c.process.target_unknown == TargetUnknown::Speed ? Task::TargetSpeed : Task::TargetLoad;
}

RollCover RollCoverOf(const Case& c) { return c.roll.cover_thickness > 0.0 ? RollCover::Soft : RollCover::Rigid; }

bool KeyUse::Covers(const Case& c) const {
    return shapes.Holds(c.blade.shape) && mountings.Holds(c.blade.mounting) && models.Holds(c.liquid.model) &&
           tasks.Holds(TaskOf(c)) && rolls.Holds(RollCoverOf(c));
}

const KeyUse* UseIn(const CaseKey& k, const Case& c) {
    for (int i = 0; i < k.uses.count; ++i) {
        const KeyUse& u = k.uses.list[static_cast<std::size_t>(i)];
        if (u.Covers(c)) return u.need == Need::Ignored ? nullptr : &u;
    }
    return nullptr;
}

Need NeedIn(const CaseKey& k, const Case& c) {
    const KeyUse* u = UseIn(k, c);
    return u ? u->need : Need::Ignored;
}

bool HoldsValue(const CaseKey& k, const Case& c) {
    if (!k.slot) return true;
    // The slot only points into the case; nothing is written through it.
    const KeySlot s = k.slot(const_cast<Case&>(c));
    return s.plain != nullptr || s.optional->has_value();
}

bool HasOptionalValue(const CaseKey& k) {
    if (!k.slot) return false;
    Case c;
    return k.slot(c).optional != nullptr;
}

}  // namespace velmora::study
