#include "desktop/study/StudyChartSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsSimpleTextItem>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>
#include <algorithm>
#include <cmath>

namespace velmora::desktop {

QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment side, const QString& title) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat("%.4g");
    // A small chart shows its numbers whole rather than as "…".
    axis->setTruncateLabels(false);
    chart->addAxis(axis, side);
    return axis;
}

QAbstractAxis* AddStudyAxis(QChart* chart, Qt::Alignment side, const QString& title, bool logarithmic) {
    if (!logarithmic) return AddValueAxis(chart, side, title);
    auto* axis = new QLogValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat("%.3g");
    axis->setMinorTickCount(8);
    axis->setTruncateLabels(false);
    chart->addAxis(axis, side);
    return axis;
}

void AttachStudyAxes(QChart* chart, QAbstractSeries* series) {
    if (QAbstractAxis* x = chart->axes(Qt::Horizontal).value(0)) series->attachAxis(x);
    if (QAbstractAxis* y = chart->axes(Qt::Vertical).value(0)) series->attachAxis(y);
}

void SetStudyRange(QAbstractAxis* axis, double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) low = 0.0, high = 1.0;
    if (low > high) std::swap(low, high);
    const double size = std::max(std::abs(low), std::abs(high));
    if (auto* log = qobject_cast<QLogValueAxis*>(axis)) {
        if (!(low > 0)) low = high > 0 ? high / 10 : 1, high = std::max(high, low * 10);
        if (high <= low * (1 + 1e-9)) low /= 1.05, high *= 1.05;
        const double ratio = high / low;
        // Ticks sit at powers of the base, and a base b leaves at least three
        // inside when the range spans b cubed: 10, else 2, else the cube root.
        const double base = ratio >= 1000 ? 10.0 : ratio >= 8 ? 2.0 : std::cbrt(ratio);
        log->setBase(base);
        log->setLabelFormat(ratio >= 8 ? "%.3g" : "%.4g");
        // A little room so that the end points are not on the frame.
        const double margin = std::pow(ratio, 0.02);
        log->setRange(low / margin, high * margin);
        return;
    }
    auto* value = qobject_cast<QValueAxis*>(axis);
    if (!value) return;
    // Ends within rounding of each other are one value: drawn in the middle
    // of a range of ±5 % of it, not as noise across the whole height.
    if (high - low <= 1e-9 * size) {
        const double middle = 0.5 * (low + high);
        const double pad = middle == 0.0 ? 1.0 : std::abs(middle) * 0.05;
        low = middle - pad, high = middle + pad;
    }
    value->setRange(low, high);
    value->applyNiceNumbers();
    const double step = (value->max() - value->min()) / std::max(1, value->tickCount() - 1);
    const double largest = std::max(std::abs(value->min()), std::abs(value->max()));
    if (largest >= 1e6 || (largest < 1e-3 && largest > 0)) {
        value->setLabelFormat("%.3g");
    } else {
        const int decimals = std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 9);
        value->setLabelFormat(QString("%.%1f").arg(decimals));
    }
}

QString AxisTitle(const QString& quantity, const QString& unit) {
    return unit.isEmpty() ? quantity : QString("%1 (%2)").arg(quantity, unit);
}

StudyChartView::StudyChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip("Wheel or drag a rectangle: zoom; middle button or arrows: pan; Home or double click: reset; "
               "Ctrl+C: copy the picture, Ctrl+Shift+C: copy the data");
}

QString StudyChartView::CursorText(QPointF viewPoint) const {
    QChart* c = chart();
    if (c->axes(Qt::Horizontal).isEmpty() || c->axes(Qt::Vertical).isEmpty()) return {};
    const QPointF scenePoint = mapToScene(viewPoint.toPoint());
    const QPointF chartPoint = c->mapFromScene(scenePoint);
    if (!c->plotArea().contains(chartPoint)) return {};
    const QPointF value = c->mapToValue(chartPoint);
    QString text = QString("x = %1, y = %2").arg(value.x(), 0, 'g', 4).arg(value.y(), 0, 'g', 4);
    double best = 8 * 8;  // pixels squared
    QString nearest;
    for (QAbstractSeries* s : c->series()) {
        auto* xy = qobject_cast<QXYSeries*>(s);
        if (!xy || !xy->isVisible()) continue;
        const QList<QPointF> points = xy->points();
        const qsizetype stride = std::max<qsizetype>(1, points.size() / 4000);
        for (qsizetype i = 0; i < points.size(); i += stride) {
            const QPointF at = c->mapToPosition(points[i], xy);
            const double d = (at.x() - chartPoint.x()) * (at.x() - chartPoint.x()) +
                             (at.y() - chartPoint.y()) * (at.y() - chartPoint.y());
            if (d < best) {
                best = d;
                nearest = QString("%1: x = %2, y = %3")
                              .arg(xy->name())
                              .arg(points[i].x(), 0, 'g', 5)
                              .arg(points[i].y(), 0, 'g', 5);
            }
        }
    }
    return nearest.isEmpty() ? text : nearest;
}

QString StudyChartView::DataText() const {
    QString text;
    for (QAbstractSeries* s : chart()->series()) {
        auto* xy = qobject_cast<QXYSeries*>(s);
        if (!xy) continue;
        for (const QPointF& p : xy->points()) {
            text += QString("%1\t%2\t%3\n").arg(xy->name()).arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
        }
    }
    return text;
}

void StudyChartView::CopyImage() { QApplication::clipboard()->setImage(grab().toImage()); }

void StudyChartView::CopyData() const { QApplication::clipboard()->setText(DataText()); }

void StudyChartView::ResetZoom() { chart()->zoomReset(); }

void StudyChartView::wheelEvent(QWheelEvent* event) {
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    // Zoom about the pointer: the plot's rectangle shrinks (or grows) around it.
    const QRectF area = chart()->plotArea();
    const QPointF at = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    const QRectF zoomed((at.x() - (at.x() - area.left()) / factor), (at.y() - (at.y() - area.top()) / factor),
                        area.width() / factor, area.height() / factor);
    chart()->zoomIn(zoomed);
    event->accept();
}

void StudyChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        panning_ = true;
        lastPan_ = event->pos();
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void StudyChartView::mouseMoveEvent(QMouseEvent* event) {
    if (panning_) {
        const QPoint delta = event->pos() - lastPan_;
        lastPan_ = event->pos();
        chart()->scroll(-delta.x(), delta.y());
        event->accept();
        return;
    }
    const QString text = CursorText(event->position());
    if (!cursor_) {
        cursor_ = new QGraphicsSimpleTextItem(chart());
        cursor_->setZValue(100);
        cursor_->setBrush(QColor(20, 20, 20));
    }
    cursor_->setText(text);
    cursor_->setVisible(!text.isEmpty());
    const QRectF area = chart()->plotArea();
    cursor_->setPos(area.left() + 6, area.top() + 4);
    QChartView::mouseMoveEvent(event);
}

void StudyChartView::mouseReleaseEvent(QMouseEvent* event) {
    // The right button opens the context menu; it does not zoom out.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (panning_ && event->button() == Qt::MiddleButton) {
        panning_ = false;
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void StudyChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    ResetZoom();
    event->accept();
}

void StudyChartView::leaveEvent(QEvent* event) {
    if (cursor_) cursor_->setVisible(false);
    QChartView::leaveEvent(event);
}

void StudyChartView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) return CopyImage();
    if (event->key() == Qt::Key_C && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) return CopyData();
    switch (event->key()) {
    case Qt::Key_Home: return ResetZoom();
    case Qt::Key_Left: return chart()->scroll(-20, 0);
    case Qt::Key_Right: return chart()->scroll(20, 0);
    case Qt::Key_Up: return chart()->scroll(0, 20);
    case Qt::Key_Down: return chart()->scroll(0, -20);
    case Qt::Key_Plus: return chart()->zoom(1.25);
    case Qt::Key_Minus: return chart()->zoom(0.8);
    default: QChartView::keyPressEvent(event);
    }
}

void StudyChartView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction("Copy picture", this, &StudyChartView::CopyImage);
    menu.addAction("Copy data", this, &StudyChartView::CopyData);
    menu.addAction("Reset zoom", this, &StudyChartView::ResetZoom);
    menu.exec(event->globalPos());
}

QChartView* NewStudyChartView(QChart* chart) {
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new StudyChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(260, 160);
    return view;
}

}  // namespace velmora::desktop
