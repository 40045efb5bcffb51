#pragma once
// A panel: a plain area with an outer and an inner one-pixel bevel.
#include <QFrame>

namespace velmora::desktop {

class BevelPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };
    BevelPanel(QWidget* parent, Bevel outer, Bevel inner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_;
    Bevel inner_;
};

}  // namespace velmora::desktop
