#include "desktop/common/CaptionedGroup.h"

#include <QFontMetrics>
#include <QPainter>

#include "desktop/common/WindowLook.h"

namespace velmora::desktop {

CaptionedGroup::CaptionedGroup(QWidget* parent, const QString& caption, int pixelHeight, QRgb captionColor)
    : QGroupBox(caption, parent) {
    setFont(WindowFont(pixelHeight));
    SetFontColor(this, captionColor);
}

void CaptionedGroup::paintEvent(QPaintEvent*) {
    // An etched frame whose top line runs through the middle of the caption,
    // and the caption 8 pixels from the left on the box's own background.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    const int top = textHeight / 2 - 1;
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(QRect(1, top + 1, width() - 2, height() - top - 2));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(QRect(0, top, width() - 2, height() - top - 2));
    if (title().isEmpty()) return;
    const QRect caption(8, 0, metrics.horizontalAdvance(title()), textHeight);
    painter.fillRect(caption, palette().brush(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

}  // namespace velmora::desktop
