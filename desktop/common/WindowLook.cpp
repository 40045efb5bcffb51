#include "desktop/common/WindowLook.h"

#include <QPalette>

namespace velmora::desktop {

QFont WindowFont(int pixelHeight) {
    QFont font;
    // IPA P Gothic (Debian fonts-ipafont-gothic) first, then other faces
    // that hold Japanese text and the Greek mu.
    font.setFamilies({"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "Droid Sans Fallback", "VL PGothic",
                      "TakaoPGothic", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    // Slightly condensed: at 92 % the longest label ("Base Film Speed Uf
    // (cm/s) ") ends before its edit box and every caption fits its frame.
    font.setStretch(92);
    return font;
}

bool IsEnterKey(const QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void Place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
}

void SetFontColor(QWidget* control, QRgb color) {
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, QColor(color));
        palette.setColor(group, QPalette::Text, QColor(color));
        palette.setColor(group, QPalette::ButtonText, QColor(color));
    }
    control->setPalette(palette);
}

}  // namespace velmora::desktop
