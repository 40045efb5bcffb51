// The result viewer's charts: the pressure along the blade beside its
// closed form, and the velocity profile across the gap at a chosen row.
#include "desktop/viewer/ResultViewer.h"
#include "desktop/viewer/ResultViewerLook.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QSettings>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "desktop/common/Dialogs.h"
#include "desktop/common/ViewerCharts.h"
#include "desktop/study/StudyProgram.h"
#include "report/decimation.h"
#include "report/unit_factors.h"

namespace velmora::desktop {

namespace {

using namespace viewer_look;

// The least size of a chart: two stacked beside the texts fit a window of
// 800 x 600.
constexpr int ChartMinimumWidth = 300;
constexpr int ChartMinimumHeight = 190;

// Columns of the pressure chart's thinned series: one or more a pixel on
// any screen up to 2048 pixels wide.
constexpr int ChartColumns = 2048;

// Samples of the closed-form curve along the blade.
constexpr int ClosedFormIntervals = 400;

}  // namespace

QChartView* ResultViewer::CreatePressureChart() {
    auto* chart = new QChart;
    chart->setTitle("Pressure along the blade");
    const QString unit = LengthUnit();
    QValueAxis* x = AddAxis(chart, Qt::AlignBottom, QString("x (%1) from the inlet edge").arg(unit));
    QValueAxis* y = AddAxis(chart, Qt::AlignLeft, "P (Pa)");

    double xLow = 0.0, xHigh = 0.0;
    double low = 0.0, high = 0.0;
    const auto widen = [&](double px, double p) {
        xLow = std::min(xLow, px), xHigh = std::max(xHigh, px);
        low = std::min(low, p), high = std::max(high, p);
    };

    PressureSeries = new QLineSeries;
    PressureSeries->setName("P(x) of the report");
    PressureSeries->setPen(QPen(PressureColour, 3));
    // A wide blade has up to a million rows: the chart draws the lowest and
    // the highest pressure of each of ChartColumns columns, the peak kept.
    std::vector<double> xs, ps;
    xs.reserve(report_.Rows.size());
    ps.reserve(report_.Rows.size());
    for (const TReportRow& row : report_.Rows) {
        xs.push_back(row.X().Value);
        ps.push_back(row.P().Value);
    }
    QList<QPointF> points;
    for (const TSeriesPoint& point : DecimateMinMax(xs, ps, ChartColumns)) {
        points.append({point.X, point.Y});
        widen(point.X, point.Y);
    }
    PressureSeries->replace(points);
    Attach(chart, PressureSeries, x, y);

    if (analysis_.ClosedForm.HasCurve) {
        // The closed form works in cm; its x and the report's differ by the unit's factor.
        const TOperatingCondition& c = table_.Condition;
        std::vector<double> at;
        for (int i = 0; i <= ClosedFormIntervals; ++i) at.push_back(c.L * i / ClosedFormIntervals);
        if (analysis_.ClosedForm.Peak) at.push_back(analysis_.ClosedForm.Peak->X);
        std::sort(at.begin(), at.end());
        QList<QPointF> curve;
        for (const double xCm : at) {
            const double p = ClosedFormPressure(c, xCm);
            if (!std::isfinite(p)) continue;
            curve.append({FromCm(xCm), p});
            widen(FromCm(xCm), p);
        }
        ClosedFormSeries = new QLineSeries;
        ClosedFormSeries->setName("closed form, linear gap");
        ClosedFormSeries->setPen(QPen(ClosedFormColour, 2, Qt::DashLine));
        ClosedFormSeries->replace(curve);
        Attach(chart, ClosedFormSeries, x, y);
    }

    PeakSeries = new QScatterSeries;
    PeakSeries->setName("peak");
    PeakSeries->setColor(PressureColour.darker(150));
    PeakSeries->setMarkerSize(11);
    const TReportSummary& s = report_.Summary;
    if (std::isfinite(s.XPmax.Value) && std::isfinite(s.Pmax.Value)) PeakSeries->append(s.XPmax.Value, s.Pmax.Value);
    PeakSeries->setPointLabelsFormat(QString("Pmax %1 Pa at x = %2 %3").arg(Text(s.Pmax), Text(s.XPmax), unit));
    PeakSeries->setPointLabelsVisible(true);
    PeakSeries->setPointLabelsClipping(false);
    Attach(chart, PeakSeries, x, y);

    // The inlet pressure prints as a rounding residue such as -3.04E-11; it
    // should not open a negative range.
    if (low < 0 && -low < 1e-9 * high) low = 0.0;
    SetNiceRange(x, xLow, xHigh);
    SetNiceRange(y, low, high + 0.12 * (high - low));  // room for the peak's label
    pressureLow_ = y->min();
    pressureHigh_ = y->max();

    PositionLine = new QLineSeries;
    PositionLine->setPen(QPen(GuideColour, 1, Qt::DotLine));
    Attach(chart, PositionLine, x, y);
    HideFromLegend(chart, PositionLine);

    PressureView = NewChartView(chart, report_.Separator, ChartMinimumWidth, ChartMinimumHeight);
    return PressureView;
}

QWidget* ResultViewer::CreateProfilePanel() {
    auto* chart = new QChart;
    chart->setTitle("Velocity profile across the gap (y from the film)");
    const QString unit = LengthUnit();
    QValueAxis* u = AddAxis(chart, Qt::AlignBottom, QString("u (%1/s)").arg(unit));
    QValueAxis* y = AddAxis(chart, Qt::AlignLeft, QString("y (%1)").arg(unit));

    // Fixed axes over all grid points, so that moving the slider compares profiles.
    double uLow = 0.0, uHigh = 0.0, yHigh = 0.0;
    for (const TReportRow& row : report_.Rows) {
        for (int k = 0; k < ProfilePoints; ++k) {
            const double v = row.V(k).Value;
            if (std::isfinite(v)) uLow = std::min(uLow, v), uHigh = std::max(uHigh, v);
        }
        if (std::isfinite(row.H().Value)) yHigh = std::max(yHigh, row.H().Value);
    }
    SetNiceRange(u, uLow, uHigh);
    SetNiceRange(y, 0.0, yHigh);

    ZeroLine = new QLineSeries;
    ZeroLine->setPen(QPen(GuideColour, 1, Qt::DashLine));
    ZeroLine->append(0.0, y->min());
    ZeroLine->append(0.0, y->max());
    Attach(chart, ZeroLine, u, y);
    HideFromLegend(chart, ZeroLine);

    ProfileSeries = new QLineSeries;
    ProfileSeries->setName("u(y)");
    ProfileSeries->setPen(QPen(PressureColour, 2));
    ProfileSeries->setPointsVisible(true);
    Attach(chart, ProfileSeries, u, y);

    BackflowSeries = new QScatterSeries;
    BackflowSeries->setName("backflow (u &lt; 0)");  // legend texts are rich text
    BackflowSeries->setColor(BackflowColour);
    BackflowSeries->setBorderColor(BackflowColour);
    BackflowSeries->setMarkerSize(10);
    Attach(chart, BackflowSeries, u, y);

    ProfileView = NewChartView(chart, report_.Separator, ChartMinimumWidth, ChartMinimumHeight);

    RowSlider = new QSlider(Qt::Horizontal);
    RowSlider->setRange(0, std::max(0, int(report_.Rows.size()) - 1));
    RowSlider->setPageStep(std::max(1, int(report_.Rows.size()) / 40));
    connect(RowSlider, &QSlider::valueChanged, this, &ResultViewer::ShowProfile);
    RowText = NewText("", false);

    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProfileView, 1);
    layout->addWidget(RowSlider);
    layout->addWidget(RowText);
    return panel;
}

void ResultViewer::ShowProfile(int row) {
    if (row < 0 || row >= int(report_.Rows.size())) return;
    const TReportRow& r = report_.Rows[std::size_t(row)];
    const double h = r.H().Value;
    QList<QPointF> profile, reversed;
    for (int k = 0; k < ProfilePoints; ++k) {
        const QPointF point(r.V(k).Value, k * h / (ProfilePoints - 1));
        profile.append(point);
        if (point.x() < 0) reversed.append(point);
    }
    ProfileSeries->replace(profile);
    BackflowSeries->replace(reversed);

    const double x = r.X().Value;
    PositionLine->replace(QList<QPointF>{{x, pressureLow_}, {x, pressureHigh_}});

    QString text = QString("Grid point %1 of %2: x = %3 %5, H = %4 %5")
                       .arg(row)
                       .arg(report_.Rows.size() - 1)
                       .arg(Text(r.X()), Text(r.H()), LengthUnit());
    if (reversed.isEmpty()) {
        text += ", no backflow here";
        RowText->setStyleSheet("");
    } else {
        text += QString(", backflow here: u < 0 at %1 of the %2 heights").arg(reversed.size()).arg(ProfilePoints);
        RowText->setStyleSheet(QString("color: %1").arg(BackflowColour.name()));
    }
    RowText->setText(text);
}

}  // namespace velmora::desktop
