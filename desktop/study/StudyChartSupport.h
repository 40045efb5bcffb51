#pragma once
// Small helpers the study window's charts share.
#include <QString>

#include "desktop/common/ViewerCharts.h"  // SetNiceRange

class QChart;
class QChartView;
class QValueAxis;

namespace velmora::desktop {

// A value axis titled `title` at `side` of `chart`.
QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment side, const QString& title);
// A chart view with antialiasing and a legend at the bottom.
QChartView* NewStudyChartView(QChart* chart);
// "x (mm)" or "x" when the unit has no name.
QString AxisTitle(const QString& quantity, const QString& unit);

}  // namespace velmora::desktop
