#pragma once
// A push button with a glyph left of its caption, both centred together
// 4 pixels apart. It takes the focus only by a click, and Enter or Space
// pressed while it has the focus presses it.
#include <QIcon>
#include <QPushButton>

namespace velmora::desktop {

class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    GlyphButton(QWidget* parent, const QString& caption, const QIcon& glyph, int pixelHeight);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velmora::desktop
