/*
 * Builds a small modal dialog that reports a finished run and remembers where it was closed. The
 * constructor places the controls at fixed pixel positions and wires the OK button to accept().
 * ShowModal picks the position, sets the focus and blocks until the dialog is closed; hideEvent
 * then stores the position that the next ShowModal reads.
 */
#include "CalcFinished.h"

#include <QKeyEvent>
#include <QScreen>

#include "Artwork.h"
#include "app/messages.h"

namespace velmora::desktop {

TFinishForm::TFinishForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle("Finsh");
    setWindowIcon(ApplicationIcon());
    setFont(WindowFont(12));
    setFixedSize(306, 197);
    setSizeGripEnabled(false);

    Panel1 = new TPanel(this, TPanel::bvRaised, TPanel::bvNone);
    Panel1->setObjectName("Panel1");
    Place(Panel1, 16, 16, 273, 49);
    Label1 = new TLabel(Panel1, 18, 16, "Calculation is successfully finished !", 16, clBlue);
    Label1->setObjectName("Label1");

    BitBtn1 = new TBitBtn(this, "OK", OkGlyph(), 12);
    BitBtn1->setObjectName("BitBtn1");
    Place(BitBtn1, 112, 159, 73, 25);
    BitBtn1->setDefault(true);
    // The one control that takes the focus, so it has it whenever the dialog is open.
    BitBtn1->setFocusPolicy(Qt::StrongFocus);

    Label2 = new TLabel(this, 113, 133, "2008.8.10", 15, clWindowText);
    Label2->setObjectName("Label2");
    Label3 = new TLabel(this, 101, 109, "by the Velmora developers", 16, clMaroon);
    Label3->setObjectName("Label3");
    Label4 = new TLabel(this, 70, 75, QString::fromUtf8(ProgramVersion), 15, clBlue);
    Label4->setObjectName("Label4");

    connect(BitBtn1, &QPushButton::clicked, this, &TFinishForm::BitBtn1Click);
}

int TFinishForm::ShowModal() {
    if (shownBefore_) {
        move(lastPosition_);
    } else {
        const QScreen* target = parentWidget() != nullptr ? parentWidget()->screen() : screen();
        const QRect area = target->availableGeometry();
        // The fixed size set in the constructor makes width() and height() right before the first
        // showing. On a free area of 1920 by 1080 from (0, 0) the centre is (959, 539), so the
        // corner goes to (806, 441).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    BitBtn1->setFocus();
    return exec();
}

void TFinishForm::BitBtn1Click() { accept(); }

void TFinishForm::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button: Esc leaves the dialog open.
    if (event->key() == Qt::Key_Escape) {
        // Without this return QDialog would take Esc as a rejection and close.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFinishForm::hideEvent(QHideEvent* event) {
    // Every way of closing hides the dialog; the next showing comes back here.
    shownBefore_ = true;
    lastPosition_ = pos();
    QDialog::hideEvent(event);
}

}  // namespace velmora::desktop
