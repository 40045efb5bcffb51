#pragma once
// The quantities of a study case the window edits, in the order and groups
// of the case file, each with its help text.
#include <QString>
#include <vector>

#include "desktop/study/StudyUnits.h"

namespace velmora::desktop {

enum class CaseGroup { Blade, Liquid, Process, Mode };

struct StudyQuantity {
    const char* key;         // case-file key, also the engine's: "blade.exit_gap"
    const char* label;       // "Exit gap"
    const char* symbol;      // "H0", as in the equations of the README
    const char* definition;  // one or two plain sentences
    QuantityKind kind;
    CaseGroup group;
    const char* default_unit;  // the unit a new window shows
    bool optional = false;     // may be left empty (density, solids)
};

const std::vector<StudyQuantity>& StudyQuantities();
// The quantity of `key`; nullptr for a key that is not one of them.
const StudyQuantity* FindQuantity(const QString& key);

// "Exit gap H0 (blade.exit_gap): <definition>" for the F1 help.
QString HelpText(const StudyQuantity& quantity);

}  // namespace velmora::desktop
