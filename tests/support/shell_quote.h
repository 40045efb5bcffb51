#pragma once
// A text as one word of a POSIX shell command line, for tests that run
// programs through popen or std::system.
#include <string>

namespace velmora::testing {

inline std::string ShellQuote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace velmora::testing
