#pragma once
// What the study window's charts share: axes with labelled ticks on a
// sensible range (linear or logarithmic), and a chart view a scientist can
// read: wheel and rubber-band zoom, panning with the middle button or the
// arrow keys, reset (Home or a double click), a data cursor with the values
// under the pointer, and copying of the picture (Ctrl+C) and of the data
// (Ctrl+Shift+C), also from its context menu.
#include <QString>
#include <QtCharts/QChartView>

#include "desktop/common/ViewerCharts.h"  // SetNiceRange

class QAbstractAxis;
class QAbstractSeries;
class QChart;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace velmora::desktop {

// A value axis titled `title` at `side` of `chart`.
QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment side, const QString& title);
// A linear or logarithmic axis titled `title` at `side`.
QAbstractAxis* AddStudyAxis(QChart* chart, Qt::Alignment side, const QString& title, bool logarithmic);
// Attaches `series` to the chart's first horizontal and vertical axes.
void AttachStudyAxes(QChart* chart, QAbstractSeries* series);
// Sets the range of a value or log axis to cover [low, high]: a flat range
// (equal ends, or ends within rounding of each other) is widened by 5 % of
// its value around it; tick labels get the decimals their spacing needs; a
// log axis over less than a decade gets a base that leaves labelled ticks.
void SetStudyRange(QAbstractAxis* axis, double low, double high);
// "x (mm)" or "x" when the unit has no name.
QString AxisTitle(const QString& quantity, const QString& unit);

class StudyChartView : public QChartView {
    Q_OBJECT
public:
    explicit StudyChartView(QChart* chart, QWidget* parent = nullptr);
    // The values at a point of the view: "x = …, y = …", with the nearest
    // drawn point of a series when one is within a few pixels.
    QString CursorText(QPointF viewPoint) const;
    // Every series as tab-separated text: name, x, y, one point a line.
    QString DataText() const;
    void CopyImage();
    void CopyData() const;
    void ResetZoom();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QGraphicsSimpleTextItem* cursor_ = nullptr;
    bool panning_ = false;
    QPoint lastPan_;
};

// A StudyChartView with antialiasing and a legend at the bottom.
QChartView* NewStudyChartView(QChart* chart);

}  // namespace velmora::desktop
