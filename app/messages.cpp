/*
 * Shapes the title and the error texts by plain byte handling, independent of the locale.
 */
#include "messages.h"

namespace velmora {

std::string ApplicationTitle(const std::string& programPath) {
    const std::size_t slash = programPath.find_last_of('/');
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    // "/opt/VelMora.v2.exe" becomes "Velmora".
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
    }
    return name;
}

std::string WithFullStop(const std::string& message) {
    // Compared as unsigned bytes, so UTF-8 text counts as above "."; "open!" stays unchanged
    // because "!" sorts below ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        return message + ".";
    }
    return message;
}

std::string ErrorDisplayText(const std::exception& failure) { return WithFullStop(failure.what()); }

}  // namespace velmora
