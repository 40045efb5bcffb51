#include "desktop/study/StudyPressureChart.h"

#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "desktop/study/StudyChartSupport.h"
#include "study/closed_form.h"

namespace velmora::desktop {

StudyPressureChart::StudyPressureChart(QWidget* parent) : StudyChartView(new QChart, parent) {
    QChart* chart = this->chart();
    chart->setTitle("Pressure along the blade");
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(260, 160);
    xAxis_ = AddValueAxis(chart, Qt::AlignBottom, "x");
    pAxis_ = AddValueAxis(chart, Qt::AlignLeft, "p");
}

void StudyPressureChart::Show(const std::vector<StudyShown>& shown, const StudyDisplayUnits& units) {
    QChart* chart = this->chart();
    chart->removeAllSeries();
    currentSeries = closedFormSeries = nullptr;
    peakSeries = nullptr;
    xAxis_->setTitleText(AxisTitle("x from the inlet", units.position.name));
    pAxis_->setTitleText(AxisTitle("p", units.pressure.name));

    double xHigh = 0, low = 0, high = 0;
    const auto add = [&](QAbstractSeries* series) {
        chart->addSeries(series);
        series->attachAxis(xAxis_);
        series->attachAxis(pAxis_);
    };
    const auto line = [&](const std::vector<double>& x, const std::vector<double>& p, const QPen& pen,
                          const QString& name) {
        auto* series = new QLineSeries;
        series->setName(name);
        series->setPen(pen);
        QList<QPointF> points;
        for (std::size_t i = 0; i < x.size() && i < p.size(); ++i) {
            const double px = x[i] / units.position.to_si, pp = p[i] / units.pressure.to_si;
            points.append({px, pp});
            xHigh = std::max(xHigh, px), low = std::min(low, pp), high = std::max(high, pp);
        }
        series->replace(points);
        add(series);
        return series;
    };

    // Pins first, so that the current curve is drawn over them.
    for (std::size_t i = shown.size(); i-- > 0;) {
        const StudyShown& s = shown[i];
        if (!s.result || !s.profiles) continue;
        QLineSeries* series = line(s.profiles->x, s.profiles->p, QPen(s.colour, i == 0 ? 3 : 2, s.style), s.name);
        if (i != 0) continue;
        currentSeries = series;
        if (const auto closed = study::ClosedFormPressure(s.result->inputs, s.profiles->x)) {
            QPen dashed(QColor(40, 40, 40), 1.5, Qt::DashLine);
            closedFormSeries = line(s.profiles->x, *closed, dashed, "Closed form");
        }
        peakSeries = new QScatterSeries;
        peakSeries->setName("Pmax");
        peakSeries->setColor(s.colour.darker(140));
        peakSeries->setMarkerSize(9);
        peakSeries->append(s.result->max_pressure_at / units.position.to_si,
                           s.result->max_pressure / units.pressure.to_si);
        add(peakSeries);
    }
    SetNiceRange(xAxis_, 0, xHigh);
    // Headroom above the peak, so that its marker is not cut by the plot's edge.
    SetNiceRange(pAxis_, low, high + 0.05 * (high - low));
}

}  // namespace velmora::desktop
