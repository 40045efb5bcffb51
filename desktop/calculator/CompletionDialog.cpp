#include "desktop/calculator/CompletionDialog.h"

#include <QKeyEvent>
#include <QScreen>

#include "desktop/common/Artwork.h"
#include "desktop/common/Dialogs.h"
#include "calculator/messages.h"

namespace velmora::desktop {

CompletionDialog::CompletionDialog(QWidget* parent)
    : QDialog(parent, FixedDialogFlags()) {
    // With the main window as parent it stays above it.
    setWindowTitle("Finsh");
    SetTaskbarName(this);
    setWindowIcon(ApplicationIcon());
    setFont(WindowFont(12));
    setFixedSize(306, 197);
    setSizeGripEnabled(false);

    messagePanel = new BevelPanel(this, BevelPanel::Bevel::Raised, BevelPanel::Bevel::None);
    messagePanel->setObjectName("messagePanel");
    Place(messagePanel, 16, 16, 273, 49);
    messageLabel = new FittedLabel(messagePanel, 18, 16, "Calculation is successfully finished !", 16, ConditionLabelColour);
    messageLabel->setObjectName("messageLabel");

    okButton = new GlyphButton(this, "OK", OkGlyph(), 12);
    okButton->setObjectName("okButton");
    Place(okButton, 112, 159, 73, 25);
    okButton->setDefault(true);
    // The one control that takes the focus, so it has it whenever the dialog is open.
    okButton->setFocusPolicy(Qt::StrongFocus);

    dateLabel = new FittedLabel(this, 113, 133, "2008.8.10", 15, WindowTextColour);
    dateLabel->setObjectName("dateLabel");
    creditLabel = new FittedLabel(this, 101, 109, "by the Velmora developers", 16, CreditColour);
    creditLabel->setObjectName("creditLabel");
    versionLabel = new FittedLabel(this, 70, 75, QString::fromUtf8(ProgramVersion), 15, ConditionLabelColour);
    versionLabel->setObjectName("versionLabel");

    connect(okButton, &QPushButton::clicked, this, &CompletionDialog::OnOkClicked);
}

int CompletionDialog::ShowModal() {
    if (shownBefore_) {
        move(lastPosition_);
    } else {
        const QScreen* target = parentWidget() != nullptr ? parentWidget()->screen() : screen();
        const QRect area = target->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    okButton->setFocus();
    return exec();
}

void CompletionDialog::OnOkClicked() { accept(); }

void CompletionDialog::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button: Esc leaves the dialog open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CompletionDialog::hideEvent(QHideEvent* event) {
    // Every way of closing hides the dialog; the next showing comes back here.
    shownBefore_ = true;
    lastPosition_ = pos();
    QDialog::hideEvent(event);
}

}  // namespace velmora::desktop
