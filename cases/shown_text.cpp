#include "cases/shown_text.h"

namespace velmora::study_io {

namespace {

void AppendEscaped(std::string& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
        out += "\\0";
    } else if (c == '\n') {
        out += "\\n";
    } else if (c == '\r') {
        out += "\\r";
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
        static constexpr char Hex[] = "0123456789ABCDEF";
        out += "\\x";
        out += Hex[byte >> 4];
        out += Hex[byte & 0xF];
    } else {
        out += c;
    }
}

}  // namespace

std::string ShownText(std::string_view value) {
    std::string shown;
    std::size_t characters = 0;
    for (const char c : value) {
        // A byte that starts a character (not a UTF-8 continuation byte).
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && characters++ == MaxShownLength) return shown + "…";
        AppendEscaped(shown, c);
    }
    return shown;
}

std::string OneLine(std::string_view text) {
    std::string line;
    for (const char c : text) AppendEscaped(line, c);
    return line;
}

}  // namespace velmora::study_io
