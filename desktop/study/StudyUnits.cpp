#include "desktop/study/StudyUnits.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>

#include "cases/units.h"

namespace velmora::desktop {

namespace {

using study_io::Dimension;

// The case files' dimension of a kind; nullopt for the kinds shown only.
std::optional<Dimension> DimensionOf(QuantityKind kind) {
    switch (kind) {
    case QuantityKind::Length: return Dimension::Length;
    case QuantityKind::Speed: return Dimension::Speed;
    case QuantityKind::Viscosity: return Dimension::Viscosity;
    case QuantityKind::Consistency: return Dimension::Consistency;
    case QuantityKind::Pressure: return Dimension::Pressure;
    case QuantityKind::LoadPerWidth: return Dimension::LoadPerWidth;
    case QuantityKind::Density: return Dimension::Density;
    case QuantityKind::Angle: return Dimension::Angle;
    case QuantityKind::Time: return Dimension::Time;
    case QuantityKind::CoatWeight: return Dimension::CoatWeight;
    case QuantityKind::FlowRate:
    case QuantityKind::Number: break;
    }
    return std::nullopt;
}

// The plain-keyboard spelling of a unit ("um" for "µm"): such spellings are
// accepted in files but the chooser offers each unit once.
QString Plain(QString name) { return name.replace("µ", "u").replace("³", "3").replace("²", "2"); }

std::vector<StudyUnit> CaseFileUnits(Dimension dimension) {
    std::vector<StudyUnit> units;
    const QStringList names = QString::fromStdString(study_io::AcceptedUnits(dimension)).split(", ");
    for (const QString& name : names) {
        const bool alias = std::any_of(units.begin(), units.end(),
                                       [&](const StudyUnit& u) { return Plain(u.name) == Plain(name); });
        if (alias) continue;
        units.push_back({name, study_io::ParseQuantity(("1 " + name).toStdString(), dimension)});
    }
    // The SI unit first.
    const QString si = study_io::SiUnit(dimension);
    std::stable_partition(units.begin(), units.end(), [&](const StudyUnit& u) { return u.name == si; });
    return units;
}

}  // namespace

std::vector<StudyUnit> UnitsOf(QuantityKind kind) {
    static std::map<QuantityKind, std::vector<StudyUnit>> known;
    const auto found = known.find(kind);
    if (found != known.end()) return found->second;
    std::vector<StudyUnit> units{{"", 1}};
    if (const std::optional<Dimension> dimension = DimensionOf(kind)) {
        units = CaseFileUnits(*dimension);
    } else if (kind == QuantityKind::FlowRate) {
        units = {{"m²/s", 1}, {"mm²/s", 1e-6}};
    }
    return known[kind] = units;
}

StudyUnit UnitNamed(QuantityKind kind, const QString& name) {
    const std::vector<StudyUnit> units = UnitsOf(kind);
    for (const StudyUnit& unit : units) {
        if (unit.name == name) return unit;
    }
    return units.front();
}

}  // namespace velmora::desktop
