#pragma once
// The keys of a case file: what each one holds (a quantity of a dimension, a
// plain number, a choice, a table file) and how a choice's texts map to the
// case. Private to cases/; case_file.h has the public contract.
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cases/units.h"
#include "study/study_case.h"

namespace velmora::study_io::fields {

enum class Kind { Quantity, Number, Choice, TablePath };

struct Field {
    std::string_view key;
    Kind kind;
    Dimension dimension = Dimension::Length;  // Quantity only
};

constexpr std::array Fields{
    Field{"blade.shape", Kind::Choice},
    Field{"blade.length", Kind::Quantity, Dimension::Length},
    Field{"blade.exit_gap", Kind::Quantity, Dimension::Length},
    Field{"blade.inlet_gap", Kind::Quantity, Dimension::Length},
    Field{"blade.angle", Kind::Quantity, Dimension::Angle},
    Field{"blade.table", Kind::TablePath},
    Field{"blade.mounting", Kind::Choice},
    Field{"blade.thickness", Kind::Quantity, Dimension::Length},
    Field{"blade.free_length", Kind::Quantity, Dimension::Length},
    Field{"blade.modulus", Kind::Quantity, Dimension::Modulus},
    Field{"blade.poisson", Kind::Number},
    Field{"blade.holder_angle", Kind::Quantity, Dimension::Angle},
    Field{"blade.bevel_angle", Kind::Quantity, Dimension::Angle},
    Field{"blade.engagement", Kind::Quantity, Dimension::Length},
    Field{"liquid.model", Kind::Choice},
    Field{"liquid.viscosity", Kind::Quantity, Dimension::Viscosity},
    Field{"liquid.consistency", Kind::Quantity, Dimension::Consistency},
    Field{"liquid.index", Kind::Number},
    Field{"liquid.zero_shear_viscosity", Kind::Quantity, Dimension::Viscosity},
    Field{"liquid.infinite_shear_viscosity", Kind::Quantity, Dimension::Viscosity},
    Field{"liquid.time_constant", Kind::Quantity, Dimension::Time},
    Field{"liquid.a", Kind::Number},
    Field{"liquid.density", Kind::Quantity, Dimension::Density},
    Field{"liquid.solids", Kind::Number},
    Field{"process.speed", Kind::Quantity, Dimension::Speed},
    Field{"process.inlet_pressure", Kind::Quantity, Dimension::Pressure},
    Field{"process.mode", Kind::Choice},
    Field{"process.load", Kind::Quantity, Dimension::LoadPerWidth},
    Field{"process.target_coat_weight", Kind::Quantity, Dimension::CoatWeight},
    Field{"process.target_dry_coat_weight", Kind::Quantity, Dimension::CoatWeight},
    Field{"process.solve_for", Kind::Choice},
    Field{"roll.cover_thickness", Kind::Quantity, Dimension::Length},
    Field{"roll.cover_modulus", Kind::Quantity, Dimension::Modulus},
};

struct Choice {
    std::string_view key;
    std::array<std::string_view, 3> names;  // in the order of the enum
};

constexpr std::array Choices{
    Choice{"blade.shape", {"plane", "exponential", "table"}},
    Choice{"liquid.model", {"newtonian", "power-law", "carreau-yasuda"}},
    Choice{"process.mode", {"gap", "load", "target"}},
    Choice{"process.solve_for", {"speed", "load", ""}},
    Choice{"blade.mounting", {"rigid", "bevel", "bent"}},
};

inline const Field* FindField(std::string_view key) {
    for (const Field& f : Fields) {
        if (f.key == key) return &f;
    }
    return nullptr;
}

inline const Choice& ChoiceOf(std::string_view key) {
    for (const Choice& c : Choices) {
        if (c.key == key) return c;
    }
    throw std::logic_error("no choice list for " + std::string(key));
}

inline std::string ChoiceList(const Choice& c) {
    std::string list;
    for (std::string_view n : c.names) {
        if (n.empty()) continue;
        if (!list.empty()) list += ", ";
        list += n;
    }
    return list;
}

inline void SetChoice(study::Case& c, std::string_view key, int index) {
    if (key == "blade.shape") c.blade.shape = static_cast<study::GapShape>(index);
    if (key == "liquid.model") c.liquid.model = static_cast<study::LiquidModel>(index);
    if (key == "process.mode") c.process.mode = static_cast<study::Mode>(index);
    if (key == "process.solve_for") c.process.target_unknown = static_cast<study::TargetUnknown>(index);
    if (key == "blade.mounting") c.blade.mounting = static_cast<study::Mounting>(index);
}

inline int ChoiceIndex(const study::Case& c, std::string_view key) {
    if (key == "blade.shape") return static_cast<int>(c.blade.shape);
    if (key == "liquid.model") return static_cast<int>(c.liquid.model);
    if (key == "process.mode") return static_cast<int>(c.process.mode);
    if (key == "blade.mounting") return static_cast<int>(c.blade.mounting);
    return static_cast<int>(c.process.target_unknown);
}

inline std::string KnownKeys(std::string_view section) {
    std::string list;
    for (const Field& f : Fields) {
        if (f.key.substr(0, f.key.find('.')) != section) continue;
        if (!list.empty()) list += ", ";
        list += f.key.substr(f.key.find('.') + 1);
    }
    return list;
}

}  // namespace velmora::study_io::fields
