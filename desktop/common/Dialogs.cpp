#include "desktop/common/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QWindow>

#include "calculator/messages.h"

namespace velmora::desktop {

namespace {

// The window a message box stays above: the active window, or when none
// is (the focus is in the middle of moving) the first visible window of
// the program that has no parent.
QWidget* WindowToStayAbove() {
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->parentWidget() == nullptr && !window->isModal()) return window;
    }
    return nullptr;
}

// Room beside the title in a title bar: the window icon, the close box
// and the frame, each about a title bar high.
constexpr int TitleBarRoom = 96;

void ShowBox(QMessageBox::Icon icon, const QString& text) {
    // No parent: the box is application modal and centres itself on the
    // screen. It stays above the window that was active when it came up.
    QWidget* above = WindowToStayAbove();
    QMessageBox box(icon, ApplicationTitleText(), text, QMessageBox::NoButton, nullptr, FixedDialogFlags());
    QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setTextFormat(Qt::PlainText);
    SetTaskbarName(&box);
    // The box sizes itself to its layout; a spacer across the whole grid
    // keeps it at least as wide as its title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(MinimumWidthForTitle(box.windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.winId();
    if (above != nullptr && above->windowHandle() != nullptr) {
        box.windowHandle()->setTransientParent(above->windowHandle());
    }
    box.exec();
}

}  // namespace

QString ApplicationTitleText() { return QCoreApplication::applicationName(); }

Qt::WindowFlags FixedDialogFlags() {
    // A customised title bar without minimise and maximise hints: the
    // window manager is asked (Motif hints) for a frame with a close box
    // only, and told that the window is a dialog.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

void SetTaskbarName(QWidget* window) { window->setWindowIconText(ApplicationTitleText()); }

int MinimumWidthForTitle(const QString& title) {
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    return metrics.horizontalAdvance(title) + TitleBarRoom;
}

void ShowSimpleMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void ShowErrorDisplay(const std::exception& failure) {
    ShowBox(QMessageBox::Critical, QString::fromStdString(ErrorDisplayText(failure)));
}

void ShowErrorDisplay(const std::string& text) {
    ShowBox(QMessageBox::Critical, QString::fromStdString(text));
}

}  // namespace velmora::desktop
