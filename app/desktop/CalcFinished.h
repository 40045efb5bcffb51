#pragma once
// The completion dialog shown after every run that gets through.
#include <QDialog>
#include <QPoint>

#include "Controls.h"

namespace velmora::desktop {

class TFinishForm : public QDialog {
    Q_OBJECT
public:
    // Created hidden; lives as long as its parent.
    explicit TFinishForm(QWidget* parent = nullptr);

    // Shows the dialog modally and returns once it is closed: centred on the
    // screen the first time, later where it was last closed.
    int ShowModal();

    TPanel* Panel1;
    TLabel* Label1;
    TBitBtn* BitBtn1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;

    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool shownBefore_ = false;
    QPoint lastPosition_;
};

}  // namespace velmora::desktop
