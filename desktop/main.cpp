#include <csignal>

#include "desktop/Application.h"

int main(int argc, char** argv) {
    // A report larger than the file size limit must end in a write error the
    // error display shows, not in SIGXFSZ killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    return velmora::desktop::RunDesktopProgram(argc, argv);
}
