#pragma once
// Start-up of the desktop program.
#include <QApplication>

namespace velmora::desktop {

// Prepares the application object: the application title (from the program
// file's name), the icon, the style the fixed layout is drawn in, and the
// decimal separator, which follows the user's locale and is taken afresh
// whenever the locale changes.
void InitializeApplication(QApplication& application);

// The whole program: initialise, create the main window (SelectStartUnit runs)
// and the hidden completion dialog, show the main window centred and run
// the event loop until the main window is closed.
int RunDesktopProgram(int& argc, char** argv);

}  // namespace velmora::desktop
