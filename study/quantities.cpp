// SetQuantity / GetQuantity: the case's numeric quantities by their case-file keys.
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "study/study.h"

namespace velmora::study {

namespace {

// A key names either a plain double or an optional one of the case.
struct Slot {
    double* plain = nullptr;
    std::optional<double>* optional = nullptr;
};

Slot Find(Case& c, const std::string& key) {
    Blade& b = c.blade;
    Liquid& l = c.liquid;
    Process& p = c.process;
    Roll& r = c.roll;
    const std::pair<std::string_view, Slot> slots[] = {
        {"blade.length", {&b.length}},
        {"blade.exit_gap", {&b.exit_gap}},
        {"blade.inlet_gap", {&b.inlet_gap}},
        {"blade.angle", {nullptr, &b.angle}},
        {"blade.thickness", {&b.thickness}},
        {"blade.free_length", {&b.free_length}},
        {"blade.modulus", {&b.modulus}},
        {"blade.poisson", {&b.poisson}},
        {"blade.holder_angle", {&b.holder_angle}},
        {"blade.bevel_angle", {&b.bevel_angle}},
        {"blade.engagement", {&b.engagement}},
        {"roll.cover_thickness", {&r.cover_thickness}},
        {"roll.cover_modulus", {&r.cover_modulus}},
        {"liquid.viscosity", {&l.viscosity}},
        {"liquid.consistency", {&l.consistency}},
        {"liquid.index", {&l.index}},
        {"liquid.zero_shear_viscosity", {&l.zero_shear_viscosity}},
        {"liquid.infinite_shear_viscosity", {&l.infinite_shear_viscosity}},
        {"liquid.time_constant", {&l.time_constant}},
        {"liquid.a", {&l.a}},
        {"liquid.density", {nullptr, &l.density}},
        {"liquid.solids", {nullptr, &l.solids}},
        {"process.speed", {&p.speed}},
        {"process.inlet_pressure", {&p.inlet_pressure}},
        {"process.load", {&p.load}},
        {"process.target_coat_weight", {&p.target_coat_weight}},
        {"process.target_dry_coat_weight", {nullptr, &p.target_dry_coat_weight}},
    };
    for (const auto& [name, slot] : slots)
        if (name == key) return slot;
    throw StudyError(StudyError::Kind::InvalidInput, key, "There is no quantity named \"" + key + "\".");
}

}  // namespace

void SetQuantity(Case& c, const std::string& key, double value) {
    const Slot s = Find(c, key);
    if (s.plain) *s.plain = value;
    else *s.optional = value;
}

double GetQuantity(const Case& c, const std::string& key) {
    Case copy = c;
    const Slot s = Find(copy, key);
    if (s.plain) return *s.plain;
    if (!s.optional->has_value())
        throw StudyError(StudyError::Kind::InvalidInput, key, "The case does not set \"" + key + "\".");
    return **s.optional;
}

}  // namespace velmora::study
