/*
 * Helpers that give the study charts a common look: value axes, rounded ranges, the view and axis
 * titles. A caller adds an axis, then sets its range once the data limits are known.
 */
#include "StudyChartSupport.h"

#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>
#include <cmath>

namespace velmora::desktop {

QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment side, const QString& title) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat("%.4g");
    // The chart takes ownership of the axis, but series still have to be attached to it.
    chart->addAxis(axis, side);
    return axis;
}

void SetNiceRange(QValueAxis* axis, double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) low = 0.0, high = 1.0;
    if (high <= low) {
        // Equal limits would give an axis of no length: 5 and 5 become 4.5 to 5.5, and 0 and 0
        // become -1 to 1.
        const double pad = low == 0.0 ? 1.0 : std::abs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
}

QChartView* NewStudyChartView(QChart* chart) {
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(260, 200);
    return view;
}

QString AxisTitle(const QString& quantity, const QString& unit) {
    return unit.isEmpty() ? quantity : QString("%1 (%2)").arg(quantity, unit);
}

}  // namespace velmora::desktop
