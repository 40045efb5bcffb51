#pragma once
// The two message boxes of the program and the one place where a failure
// that escapes an event handler is caught and shown.
#include <QString>
#include <exception>
#include <string>
#include <utility>

namespace velmora::desktop {

// The application title, derived from the program file's name at start-up;
// the caption of both message boxes.
QString ApplicationTitleText();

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
