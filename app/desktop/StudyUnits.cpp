/*
 * Lists the units offered for each kind of quantity and finds one by name. Each unit carries the
 * factor that converts a value to the kind's base unit.
 */
#include "StudyUnits.h"

namespace velmora::desktop {

std::vector<StudyUnit> UnitsOf(QuantityKind kind) {
    switch (kind) {
    case QuantityKind::Length: return {{"m", 1}, {"cm", 1e-2}, {"mm", 1e-3}, {"µm", 1e-6}};
    // Multiplying by the factor gives the base unit: 30 m/min x 1/60 = 0.5 m/s.
    case QuantityKind::Speed: return {{"m/s", 1}, {"mm/s", 1e-3}, {"m/min", 1.0 / 60}};
    case QuantityKind::Viscosity: return {{"Pa s", 1}, {"mPa s", 1e-3}, {"cP", 1e-3}, {"P", 0.1}};
    case QuantityKind::Consistency: return {{"Pa s^n", 1}};
    case QuantityKind::Pressure: return {{"Pa", 1}, {"kPa", 1e3}, {"bar", 1e5}};
    case QuantityKind::LoadPerWidth: return {{"N/m", 1}, {"kN/m", 1e3}};
    case QuantityKind::Density: return {{"kg/m³", 1}, {"g/cm³", 1e3}};
    case QuantityKind::Angle: return {{"deg", 3.14159265358979323846 / 180}};
    case QuantityKind::Time: return {{"s", 1}};
    case QuantityKind::CoatWeight: return {{"g/m²", 1}};
    case QuantityKind::FlowRate: return {{"m²/s", 1}, {"mm²/s", 1e-6}};
    case QuantityKind::Number: return {{"", 1}};
    }
    return {{"", 1}};
}

StudyUnit UnitNamed(QuantityKind kind, const QString& name) {
    const std::vector<StudyUnit> units = UnitsOf(kind);
    for (const StudyUnit& unit : units) {
        if (unit.name == name) return unit;
    }
    // An unknown name yields the first unit of the list, so the order in UnitsOf matters; no list
    // there is empty, which front() requires.
    return units.front();
}

}  // namespace velmora::desktop
