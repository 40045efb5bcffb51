#include "desktop/study/StudyCompare.h"

namespace velmora::desktop {

QColor CurrentColour() { return QColor(0, 90, 200); }

QColor PinColour(int index) {
    static const QColor colours[] = {QColor(230, 120, 0), QColor(0, 150, 70), QColor(150, 40, 170),
                                     QColor(120, 90, 40), QColor(0, 160, 170), QColor(200, 40, 110)};
    return colours[index % int(std::size(colours))];
}

}  // namespace velmora::desktop
