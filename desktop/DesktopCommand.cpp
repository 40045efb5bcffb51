/*
 * Turns the arguments into one DesktopCommand in a single pass from left to right. Help, version
 * and an unknown option end the pass at once, so whichever comes first decides: "--help --bad"
 * gives Help and "--bad --help" a usage error. File names are only gathered on the way, and what
 * they mean is settled after the loop, when --study is known wherever it stood.
 */
#include "desktop/DesktopCommand.h"

#include "velmora/version.h"

namespace velmora::desktop {

namespace {

// A lone "-" is one character long and so counts as a file name, as does an empty argument. "-h"
// would match here too, which is why the parser tests for it first.
bool IsToolkitOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-' && argument[1] != '-';
}

DesktopCommand UsageError(std::string error) {
    DesktopCommand command;
    command.What = DesktopCommand::Kind::UsageError;
    command.Error = std::move(error);
    return command;
}

}  // namespace

DesktopCommand ParseDesktopCommand(const std::vector<std::string>& arguments) {
    DesktopCommand command;
    std::vector<std::string> files;
    bool study = false;
    bool filesOnly = false;  // after "--" every argument is a file
    for (const std::string& argument : arguments) {
        if (!filesOnly && (argument == "--help" || argument == "-h")) {
            command.What = DesktopCommand::Kind::Help;
            return command;
        }
        if (!filesOnly && argument == "--version") {
            command.What = DesktopCommand::Kind::Version;
            return command;
        }
        if (!filesOnly && argument == "--study") {
            study = true;
        } else if (!filesOnly && argument == "--") {
            // A second "--" is itself taken as a file name.
            filesOnly = true;
        } else if (!filesOnly && argument.rfind("--", 0) == 0) {
            return UsageError("unknown option '" + argument + "'");
        } else if (filesOnly || !IsToolkitOption(argument)) {
            files.push_back(argument);
        }
    }
    // Counted after the loop so that a later --help still wins: "a b --help" gives Help, "a b"
    // this error.
    if (files.size() > 1) return UsageError("more than one file given");
    if (study) {
        command.What = DesktopCommand::Kind::Study;
        if (!files.empty()) command.StudyCase = files.front();
    } else if (!files.empty()) {
        command.What = DesktopCommand::Kind::Report;
        command.Report = files.front();
    }
    return command;
}

std::string DesktopUsage() {
    return "Usage: velmora [REPORT]\n"
           "       velmora --study [CASE]\n"
           "       velmora --help | --version\n"
           "\n"
           "The blade coating calculator. Without arguments its main window opens.\n"
           "\n"
           "  REPORT          open this Velmora report (a result file) in the result viewer\n"
           "  --study [CASE]  open the study window, with the case file CASE when given\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "Exit status: 0 when the window is closed, 1 when REPORT cannot be shown,\n"
           "2 for a command line that is not understood. Runs without a window:\n"
           "velmora-cli --help.\n";
}

std::string DesktopVersion() { return std::string("velmora ") + VELMORA_VERSION + "\n"; }

}  // namespace velmora::desktop
