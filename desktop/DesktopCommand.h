#pragma once
// The command line of the desktop program (no toolkit involved, so that
// --help and --version work without a display):
//   velmora              the calculator's main window
//   velmora REPORT       REPORT in the result viewer
//   velmora --study [CASE]  the study window, with the case file CASE
//   velmora --help | --version
// Arguments with a single "-" belong to the toolkit (-platform, -style, ...)
// and are left to it.
#include <string>
#include <vector>

namespace velmora::desktop {

struct DesktopCommand {
    enum class Kind { MainWindow, Report, Study, Help, Version, UsageError };
    Kind What = Kind::MainWindow;
    std::string Report;     // Report: the file, as the bytes given
    std::string StudyCase;  // Study: the case file, empty when none was given
    std::string Error;      // UsageError: what is wrong, for "velmora: ERROR (see --help)"
};

// `arguments` without the program's name.
DesktopCommand ParseDesktopCommand(const std::vector<std::string>& arguments);

// The text of --help and of --version, each ending in a line end.
std::string DesktopUsage();
std::string DesktopVersion();

// Exit statuses: 0 done, 1 a report that cannot be shown, 2 a usage error.
inline constexpr int ExitUsageError = 2;
inline constexpr int ExitReportNotShown = 1;

}  // namespace velmora::desktop
