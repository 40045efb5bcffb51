/*
 * Keeps a plain-text label sized to its text. The constructor sets the font before SetText
 * measures with it, and drops margin and indent because the measured size has no room for them.
 */
#include "desktop/common/FittedLabel.h"

#include <QFontMetrics>

#include "desktop/common/WindowLook.h"

namespace velmora::desktop {

FittedLabel::FittedLabel(QWidget* parent, int left, int top, const QString& text, int pixelHeight, QRgb color)
    : QLabel(parent) {
    setFont(WindowFont(pixelHeight));
    SetFontColor(this, color);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setTextFormat(Qt::PlainText);
    move(left, top);
    SetText(text);
}

void FittedLabel::SetText(const QString& text) {
    setText(text);
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text), metrics.height());
}

}  // namespace velmora::desktop
