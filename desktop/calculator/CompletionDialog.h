#pragma once
// The completion dialog shown after every run that gets through.
#include <QDialog>
#include <QPoint>

#include "desktop/common/BevelPanel.h"
#include "desktop/common/FittedLabel.h"
#include "desktop/common/GlyphButton.h"
#include "desktop/common/WindowLook.h"

namespace velmora::desktop {

class CompletionDialog : public QDialog {
    Q_OBJECT
public:
    // Created hidden; lives as long as its parent.
    explicit CompletionDialog(QWidget* parent = nullptr);

    // Shows the dialog modally and returns once it is closed: centred on the
    // screen the first time, later where it was last closed.
    int ShowModal();

    BevelPanel* messagePanel;
    FittedLabel* messageLabel;
    GlyphButton* okButton;
    FittedLabel* dateLabel;
    FittedLabel* creditLabel;
    FittedLabel* versionLabel;

    void OnOkClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool shownBefore_ = false;
    QPoint lastPosition_;
};

}  // namespace velmora::desktop
