/*
 * Sets up a push button with an 18 x 18 icon and makes the keys that IsEnterKey accepts click it;
 * other keys go to QPushButton's own handling.
 */
#include "desktop/common/GlyphButton.h"

#include "desktop/common/WindowLook.h"

namespace velmora::desktop {

GlyphButton::GlyphButton(QWidget* parent, const QString& caption, const QIcon& glyph, int pixelHeight)
    : QPushButton(glyph, caption, parent) {
    setFont(WindowFont(pixelHeight));
    setIconSize(QSize(18, 18));
    setFocusPolicy(Qt::ClickFocus);
}

void GlyphButton::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(event)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace velmora::desktop
