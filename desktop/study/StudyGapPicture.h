#pragma once
// The gap with the flow inside it: the web (moving at U) and the blade to
// scale in x and exaggerated in y by a labelled factor, streamlines as
// contours of the stream function, the recirculation zone shaded and the
// exit film. Pins are drawn as outlines in their colours, each blade from
// its own inlet to its own exit on one x scale over the longest one.
#include <QWidget>
#include <vector>

#include "desktop/study/StudyCompare.h"

namespace velmora::desktop {

class StudyGapPicture : public QWidget {
    Q_OBJECT
public:
    explicit StudyGapPicture(QWidget* parent = nullptr);

    void Show(const std::vector<StudyShown>& shown, const StudyDisplayUnits& units);
    // Draws the picture into `area` (also used for export).
    void Render(QPainter& painter, const QRectF& area) const;
    // y drawn this many times larger than x in the last rendering; 0 before.
    double Exaggeration() const { return exaggeration_; }

    QSize sizeHint() const override { return {480, 300}; }
    QSize minimumSizeHint() const override { return {260, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<StudyShown> shown_;
    StudyDisplayUnits units_;
    mutable double exaggeration_ = 0;
};

// The stream-function levels drawn for a flow rate q whose stream function
// ranges over [low, high]: eight through-flow levels between 0 and q, and
// four in each recirculating part beyond them.
std::vector<double> StreamlineLevels(double q, double low, double high);

}  // namespace velmora::desktop
