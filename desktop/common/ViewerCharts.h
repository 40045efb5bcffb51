#pragma once
// The pieces the result viewer builds its charts from.
#include <QString>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

namespace velmora::desktop {

// The legend shows the data series only, not the guide lines.
void HideFromLegend(QChart* chart, QAbstractSeries* series);

// A value axis with its title on `side` of the chart.
QValueAxis* AddAxis(QChart* chart, Qt::Alignment side, const QString& title);

// Adds a series to the chart on the two axes.
void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y);

// Sets a range that shows [low, high] with round tick values; an empty or
// not finite range is widened so that the axis stays drawable.
void SetNiceRange(QValueAxis* axis, double low, double high);

// A view of the chart, antialiased, its legend below, its axis numbers
// with `separator` as the decimal separator, at least the given size.
QChartView* NewChartView(QChart* chart, char separator, int minimumWidth, int minimumHeight);

}  // namespace velmora::desktop
