#pragma once
// velmora-cli run as a child process from the current directory, under the
// C locale: its exit status, standard output and standard error. The test
// target names the program in VELMORA_CLI_PATH (velmora_cli_test in
// tests/CMakeLists.txt).
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell_quote.h"
#include "temp_dir.h"

#ifndef VELMORA_CLI_PATH
#error "VELMORA_CLI_PATH names the velmora-cli to run"
#endif

namespace velmora::testing {

struct CliResult {
    int status = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs velmora-cli with `args`; its standard error passes through stderr.txt
// in the current directory.
inline CliResult RunCli(const std::vector<std::string>& args) {
    std::string cmd = std::string("LC_ALL=C ") + ShellQuote(VELMORA_CLI_PATH);
    for (const std::string& a : args) {
        cmd += ' ';
        cmd += ShellQuote(a);
    }
    cmd += " 2>stderr.txt";
    CliResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = ReadBytes("stderr.txt");
    return r;
}

}  // namespace velmora::testing
