#pragma once
// A group box with an etched frame and a caption in its own font height
// and colour.
#include <QGroupBox>
#include <QRgb>

namespace velmora::desktop {

class CaptionedGroup : public QGroupBox {
    Q_OBJECT
public:
    CaptionedGroup(QWidget* parent, const QString& caption, int pixelHeight, QRgb captionColor);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmora::desktop
