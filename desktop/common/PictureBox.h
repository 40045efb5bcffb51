#pragma once
// An image area showing its picture unscaled at its top-left corner; what
// does not fit is cut off.
#include <QImage>
#include <QLabel>

namespace velmora::desktop {

class PictureBox : public QLabel {
public:
    explicit PictureBox(QWidget* parent) : QLabel(parent) {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setMargin(0);
        setScaledContents(false);
    }
    void SetPicture(const QImage& picture) { setPixmap(QPixmap::fromImage(picture)); }
};

}  // namespace velmora::desktop
