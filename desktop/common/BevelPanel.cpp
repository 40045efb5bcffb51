/*
 * Draws a panel's frame as up to two nested one-pixel rings in the palette's light and dark
 * colours. The constructor reserves content margins for the same number of rings that paintEvent
 * draws.
 */
#include "desktop/common/BevelPanel.h"

#include <QPainter>

namespace velmora::desktop {

BevelPanel::BevelPanel(QWidget* parent, Bevel outer, Bevel inner) : QFrame(parent), outer_(outer), inner_(inner) {
    setFrameStyle(QFrame::NoFrame);
    const int width = (outer != Bevel::None ? 1 : 0) + (inner != Bevel::None ? 1 : 0);
    setContentsMargins(width, width, width, width);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect r = rect();
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    for (Bevel bevel : {outer_, inner_}) {
        // A missing bevel takes up no ring, so with an outer None the inner one is drawn at the
        // very edge, matching the margin of 1.
        if (bevel == Bevel::None) continue;
        const QColor topLeft = bevel == Bevel::Raised ? light : shadow;
        const QColor bottomRight = bevel == Bevel::Raised ? shadow : light;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

}  // namespace velmora::desktop
