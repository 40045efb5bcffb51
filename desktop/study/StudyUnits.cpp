#include "desktop/study/StudyUnits.h"

#include "cases/units.h"

namespace velmora::desktop {

std::vector<StudyUnit> UnitsOf(study::Dimension dimension) {
    std::vector<StudyUnit> units;
    for (const cases::UnitInfo& u : cases::UnitsOf(dimension)) {
        if (!u.plain_spelling) units.push_back({QString::fromUtf8(u.name.data(), qsizetype(u.name.size())), u.to_si});
    }
    if (units.empty()) units.push_back({"", 1});
    return units;
}

StudyUnit UnitNamed(study::Dimension dimension, const QString& name) {
    const std::vector<StudyUnit> units = UnitsOf(dimension);
    for (const StudyUnit& unit : units) {
        if (unit.name == name) return unit;
    }
    return units.front();
}

}  // namespace velmora::desktop
