#pragma once
// A label that is always exactly as large as its text.
#include <QLabel>
#include <QRgb>

namespace velmora::desktop {

class FittedLabel : public QLabel {
    Q_OBJECT
public:
    FittedLabel(QWidget* parent, int left, int top, const QString& text, int pixelHeight, QRgb color);
    void SetText(const QString& text);
};

}  // namespace velmora::desktop
