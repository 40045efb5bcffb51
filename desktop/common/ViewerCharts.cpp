#include "desktop/common/ViewerCharts.h"

#include <QLocale>
#include <QPainter>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <cmath>

namespace velmora::desktop {

// The legend shows the data series only, not the guide lines.
void HideFromLegend(QChart* chart, QAbstractSeries* series) {
    for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

QValueAxis* AddAxis(QChart* chart, Qt::Alignment side, const QString& title) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    chart->addAxis(axis, side);
    return axis;
}

void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// Sets a range that shows [low, high] with round tick values; an empty
// range is widened so that the axis stays drawable.
void SetNiceRange(QValueAxis* axis, double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) low = 0.0, high = 1.0;
    if (high <= low) {
        const double pad = low == 0.0 ? 1.0 : std::abs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
}

QChartView* NewChartView(QChart* chart, char separator, int minimumWidth, int minimumHeight) {
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Axis numbers with the report's decimal separator.
    QLocale locale(separator == ',' ? QLocale::German : QLocale::C);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(locale);
    chart->setLocalizeNumbers(true);
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(minimumWidth, minimumHeight);
    return view;
}

}  // namespace velmora::desktop
