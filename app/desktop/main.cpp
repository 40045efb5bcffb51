/*
 * Passes the command line on and returns the program's exit code.
 */
#include "Application.h"

int main(int argc, char** argv) { return velmora::desktop::RunDesktopProgram(argc, argv); }
