#pragma once
// The units the study window offers for each dimension: the units of the
// case files (each spelling once), with their factor to SI.
#include <QString>
#include <vector>

#include "study/dimension.h"

namespace velmora::desktop {

struct StudyUnit {
    QString name;       // as a case file writes it: "mm", "m/min", "mPa s"
    double to_si = 1;   // value in SI = value in this unit * to_si
};

// The units of `dimension`, the SI unit first; one unit named "" for a plain number.
std::vector<StudyUnit> UnitsOf(study::Dimension dimension);
// The unit of `dimension` called `name`, or the SI unit when there is none.
StudyUnit UnitNamed(study::Dimension dimension, const QString& name);

}  // namespace velmora::desktop
