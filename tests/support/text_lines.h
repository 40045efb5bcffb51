#pragma once
// The lines of a text, without their line ends (a last line without one
// counts; a final line end adds no empty line).
#include <sstream>
#include <string>
#include <vector>

namespace velmora::testing {

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace velmora::testing
