#pragma once
// The units the study window offers for each kind of quantity: the units of
// the case files, each with its factor to SI.
#include <QString>
#include <vector>

namespace velmora::desktop {

enum class QuantityKind {
    Length, Speed, Viscosity, Consistency, Pressure, LoadPerWidth, Density, Angle, Time, CoatWeight, FlowRate, Number
};

struct StudyUnit {
    QString name;       // as a case file writes it: "mm", "m/min", "mPa s"
    double to_si = 1;   // value in SI = value in this unit * to_si
};

// The units of `kind`, the SI unit first.
std::vector<StudyUnit> UnitsOf(QuantityKind kind);
// The unit of `kind` called `name`, or the SI unit when there is none.
StudyUnit UnitNamed(QuantityKind kind, const QString& name);

}  // namespace velmora::desktop
