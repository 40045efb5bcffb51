#pragma once
// What every picture of the study window draws: the current result and the
// pinned ones, each in its colour, with the units the inputs chose.
#include <QColor>
#include <QString>
#include <memory>
#include <vector>

#include "desktop/study/StudyUnits.h"
#include "study/study_result.h"

namespace velmora::desktop {

struct StudyShown {
    QString name;  // legend text: "Current" or "Pin 1: U = 40 m/min ..."
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
    std::shared_ptr<const study::Result> result;
    std::shared_ptr<const study::Profiles> profiles;
};

// The units the pictures use: positions along the blade in the blade
// length's unit, gaps in the exit gap's, and so on.
struct StudyDisplayUnits {
    StudyUnit position, gap, pressure, speed;
};

// The current result's colour, and the colours of pins 0, 1, ... (repeating),
// with the dash pattern that tells pins apart without colour.
QColor CurrentColour();
QColor PinColour(int index);
Qt::PenStyle PinPenStyle(int index);
// The colours of up to eight curves of a family, and a colour scale for
// more (t from 0 to 1).
QColor SeriesColour(int index);
QColor ScaleColour(double t);
// Marks of cases with warnings, failed cases, and backflow.
QColor WarningColour();
QColor FailureColour();
QColor BackflowColour();

}  // namespace velmora::desktop
