#pragma once
// Start-up of the desktop program.
#include <QApplication>

#include "desktop/DesktopCommand.h"

namespace velmora::desktop {

// Prepares the application object: the application title (from the program
// file's name), the icon, the style the fixed layout is drawn in, and the
// decimal separator, which follows the user's locale and is taken afresh
// whenever the locale changes.
void InitializeApplication(QApplication& application);

// What the command line asks for, on an initialised application: the main
// window (with its hidden completion dialog) until it is closed, a report
// in the result viewer until the viewer is closed, or the study window
// (StudyProgram.h) until it is closed.
int RunDesktopCommand(QApplication& application, const DesktopCommand& command);

// The whole program: --help and --version answered at once, otherwise the
// application initialised and RunDesktopCommand.
int RunDesktopProgram(int& argc, char** argv);

}  // namespace velmora::desktop
