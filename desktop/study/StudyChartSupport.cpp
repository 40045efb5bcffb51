#include "desktop/study/StudyChartSupport.h"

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
    chart->addAxis(axis, side);
    return axis;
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
