/*
 * Shows the program's messages in modal boxes that block until they are closed. The public
 * functions that show a box end in ShowBox, which gives it its title and one OK button; the error
 * displays differ in where the text comes from.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/messages.h"

namespace velmora::desktop {

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text) {
    // No parent: the box is application modal and centres itself on the screen.
    QMessageBox box(icon, ApplicationTitleText(), text);
    QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // Keeps characters such as "<" in a message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

QString ApplicationTitleText() { return QCoreApplication::applicationName(); }

void ShowSimpleMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void ShowErrorDisplay(const std::exception& failure) {
    ShowBox(QMessageBox::Critical, QString::fromStdString(ErrorDisplayText(failure)));
}

void ShowErrorDisplay(const std::string& text) {
    ShowBox(QMessageBox::Critical, QString::fromStdString(text));
}

}  // namespace velmora::desktop
