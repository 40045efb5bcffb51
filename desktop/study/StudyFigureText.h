#pragma once
// How the results panel writes a figure: in the unit its field chose when
// it lies from 0.001 to below a million there (six digits, no exponent);
// else in another decimal unit of its dimension where it does, nearest to
// 1 to 1000 (3e-5 m²/s as 30 mm²/s); else with the SI prefix the charts'
// ticks give its size, on the number (1.33591e6 1/s as "1.33591 M 1/s").
// Its error estimate is written in the same unit and prefix, or as
// "<0.0001" where it is below half the figure's last digit shown.
#include <QString>
#include <optional>

#include "desktop/study/StudyUnits.h"
#include "study/dimension.h"

namespace velmora::desktop {

struct FigureText {
    QString value;  // "1.33591 M", the number with its prefix
    QString error;  // "0.021 M" or "<0.00001 M", the estimate; empty without one
    QString unit;   // "1/s"; empty for a plain number
    // "1.33591 M 1/s"
    QString WithUnit() const { return (value + " " + unit).trimmed(); }
};

// `si` (and its estimate `error`) in `unit` of `dimension`, or in the unit
// or prefix above: `digits` significant digits of the figure, two of its
// estimate.
FigureText WriteFigure(double si, std::optional<double> error, const StudyUnit& unit, study::Dimension dimension,
                       int digits = 6);

}  // namespace velmora::desktop
