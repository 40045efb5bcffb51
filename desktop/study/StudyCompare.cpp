#include "desktop/study/StudyCompare.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmora::desktop {

// The colours are Okabe and Ito's set, which stays distinct for the common
// kinds of colour blindness.
QColor CurrentColour() { return QColor(0x00, 0x72, 0xB2); }

QColor PinColour(int index) {
    // The first three stay far apart from each other and from the current
    // blue also for a red-green colour-blind eye; beyond them the dash
    // patterns tell pins apart.
    static const QColor colours[] = {QColor(0xD5, 0x5E, 0x00), QColor(0x00, 0x9E, 0x73), QColor(0x00, 0x00, 0x00),
                                     QColor(0xCC, 0x79, 0xA7), QColor(0x56, 0xB4, 0xE9), QColor(0xE6, 0x9F, 0x00)};
    return colours[index % int(std::size(colours))];
}

Qt::PenStyle PinPenStyle(int index) {
    static const Qt::PenStyle styles[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    return styles[index % int(std::size(styles))];
}

QColor SeriesColour(int index) {
    static const QColor colours[] = {QColor(0x00, 0x72, 0xB2), QColor(0xD5, 0x5E, 0x00), QColor(0x00, 0x9E, 0x73),
                                     QColor(0xCC, 0x79, 0xA7), QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9),
                                     QColor(0x00, 0x00, 0x00), QColor(0xB0, 0xA0, 0x00)};
    return colours[index % int(std::size(colours))];
}

QColor ScaleColour(double t) {
    // Five stops of a perceptually even scale from dark blue to yellow.
    static const double stops[][3] = {{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0) * 4;
    const int i = std::min(3, int(t));
    const double f = t - i;
    const auto mix = [&](int k) { return int(std::lround(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f)); };
    return QColor(mix(0), mix(1), mix(2));
}

QColor WarningColour() { return QColor(0xE6, 0x9F, 0x00); }
QColor FailureColour() { return QColor(0x00, 0x00, 0x00); }
QColor BackflowColour() { return QColor(0xCC, 0x79, 0xA7); }

}  // namespace velmora::desktop
