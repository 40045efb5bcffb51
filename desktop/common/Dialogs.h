#pragma once
// The two message boxes of the program and the one place where a failure
// that escapes an event handler is caught and shown.
#include <QString>
#include <QWidget>
#include <exception>
#include <string>
#include <utility>

namespace velmora::desktop {

// The application title, derived from the program file's name at start-up;
// the caption of both message boxes.
QString ApplicationTitleText();

// Window flags of the completion dialog and the message boxes: a dialog
// whose title bar has a close box but no minimise or maximise button (a
// minimised modal dialog would leave the blocked main window with nothing
// on screen to unblock it).
Qt::WindowFlags FixedDialogFlags();

// Gives a top-level window the application title as its icon name, which
// task bars and window lists show.
void SetTaskbarName(QWidget* window);

// The least width of a message box that shows all of `title` in its title
// bar: the title's width in the title bar's font and room for the icon and
// the close box.
int MinimumWidthForTitle(const QString& title);

// The simple message box: the text, no icon and one "OK" button that Enter
// and Esc both press; modal, centred on the screen.
void ShowSimpleMessage(const QString& text);

// The error display: the stop icon, the failure's message text with its
// full stop, and one OK button; modal, centred on the screen.
void ShowErrorDisplay(const std::exception& failure);
// The same for a text that already has its full stop.
void ShowErrorDisplay(const std::string& text);

// Runs an event handler's body; a failure that escapes it is shown by the
// error display, and the program goes on.
template <class Body>
void RunHandler(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& failure) {
        ShowErrorDisplay(failure);
    }
}

}  // namespace velmora::desktop
